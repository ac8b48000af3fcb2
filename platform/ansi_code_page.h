#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// The system's ANSI code page is Windows-1252 here.

// Decodes ANSI bytes into UTF-8. Every byte maps to one character; the five
// bytes Windows-1252 leaves undefined map to the C1 control of the same
// value, as the platform does.
std::string AnsiToUtf8(std::string_view bytes);

// Encodes UTF-8 text into ANSI bytes. A character without an ANSI form, and
// each byte of a malformed sequence, becomes "?", as the platform's
// best-fit-free conversion does.
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace mi::platform
