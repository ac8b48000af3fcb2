#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// UTF-8 <-> UTF-16 for the wide Win32 calls; malformed input becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace mi::platform
