#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mi::platform {

// Bytes the system can still give without swapping ("MemAvailable" of
// /proc/meminfo; the memory status's available physical memory on Windows);
// none when that cannot be read.
std::optional<std::uint64_t> AvailableMemory();

#ifndef _WIN32
// Pure: the "MemAvailable:" line of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> ParseAvailableMemory(std::string_view meminfo);
#endif

}  // namespace mi::platform
