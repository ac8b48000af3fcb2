#pragma once

#include <cstdint>

namespace mi::platform {

// Whole seconds from 1970-01-01 00:00:00 to the local clock's date and time,
// read as if the local time were UTC (no time-zone conversion).
std::int64_t LocalClockSeconds();

}  // namespace mi::platform
