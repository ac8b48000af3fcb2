#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16 bytes (no byte-order mark) as UTF-8. An unpaired surrogate becomes
// U+FFFD and an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

}  // namespace mi::platform
