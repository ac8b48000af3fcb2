/*
 * Lowers and compares ASCII letters by value, leaving bytes above 0x7F untouched.
 */
#include "platform/ascii_text.h"

namespace mi::platform {

namespace {

char LowerAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAsciiLetter(c);
  return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Keeps text[i] in range below; an empty prefix passes and matches every text.
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (LowerAsciiLetter(text[i]) != LowerAsciiLetter(prefix[i])) return false;
  return true;
}

}  // namespace mi::platform
