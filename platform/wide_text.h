#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// UTF-8 and the UTF-16 of the wide Win32 calls (Windows only). Malformed
// input becomes U+FFFD rather than failing: these texts are names and
// addresses on their way to or from the system.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace mi::platform
