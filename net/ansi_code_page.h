#pragma once

#include <string>
#include <string_view>

namespace mi::net {

// Decodes bytes of the ANSI code page (Windows-1252 here) into UTF-8. Every
// byte maps to one character; the five bytes Windows-1252 leaves undefined
// map to the C1 control of the same value, as the platform does.
std::string AnsiToUtf8(std::string_view bytes);

}  // namespace mi::net
