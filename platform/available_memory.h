#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mi::platform {

// Bytes the system can still give without swapping ("MemAvailable" of
// /proc/meminfo); none when that cannot be read.
std::optional<std::uint64_t> AvailableMemory();

// Pure: the "MemAvailable:" line of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> ParseAvailableMemory(std::string_view meminfo);

}  // namespace mi::platform
