#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/available_memory.h"

namespace mi::platform {

// Pure: the "MemAvailable:" line of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> ParseAvailableMemory(std::string_view meminfo);

}  // namespace mi::platform
