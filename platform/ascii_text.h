#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// Whether text starts with prefix, ASCII letters compared without regard to
// case (whatever the locale); other bytes must match exactly.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// ASCII letters in lower case; other bytes as they are.
std::string LowerAscii(std::string text);

}  // namespace mi::platform
