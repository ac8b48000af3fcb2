#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// UTF-8 <-> UTF-16 for the wide Win32 calls. Malformed input becomes U+FFFD
// rather than failing: these texts are paths, names and values of our own.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace mi::platform
