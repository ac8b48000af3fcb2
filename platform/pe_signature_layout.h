#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace mi::platform {

// How many of a program file's first bytes CheckPeSignatureLayout needs at
// most: headers beyond them are refused.
constexpr std::size_t kPeHeadersReadBytes = 64 * 1024;

// Checks where a PE file keeps its Authenticode signature, from its first
// bytes (headers) and its size: the certificate table must be there, end
// exactly at the end of the file (Authenticode does not cover bytes after
// it) and lie after the headers and every section's bytes (it is not covered
// either, so the loader must not map it).
TStatus CheckPeSignatureLayout(std::string_view headers, std::uint64_t fileSize);

}  // namespace mi::platform
