#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mi::platform {

// A file-system path from our UTF-8 text. A path built from a plain
// std::string goes through the C runtime's narrow code page on Windows,
// which loses every letter outside it ("Kasse Müller" under another code
// page, any Cyrillic or Greek name); from UTF-8 it is wide there, and the
// same bytes on Linux.
inline std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace mi::platform
