#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace mi::tools {

// Writes `bytes` to a new file beside `path` and renames it over `path`, so
// a reader (or a running program of that name) never sees a half-written
// file. Returns an error text, empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                mode_t mode);

}  // namespace mi::tools
