#pragma once

#include <string>
#include <string_view>

namespace mi::analytics {

// MD5 of the text's ANSI form as 32 lower-case hex digits.
std::string MD5Hex(std::string_view utf8Text);

}  // namespace mi::analytics
