#pragma once

#include <cstdint>
#include <optional>

namespace mi::platform {

// Bytes the system can still give without swapping ("MemAvailable" of
// /proc/meminfo; the memory status's available physical memory on Windows);
// none when that cannot be read.
std::optional<std::uint64_t> AvailableMemory();

}  // namespace mi::platform
