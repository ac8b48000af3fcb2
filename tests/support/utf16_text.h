#pragma once

#include <string>

namespace mi::test {

// ASCII text as UTF-16LE bytes after their byte-order mark.
inline std::string Utf16LeWithBom(const std::string& ascii) {
  std::string out("\xff\xfe", 2);
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

}  // namespace mi::test
