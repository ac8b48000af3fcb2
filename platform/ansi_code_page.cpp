/*
 * Converts between Windows-1252 bytes and UTF-8, both ways through one table for 0x80..0x9F, while
 * ASCII and 0xA0..0xFF keep their number.
 */
#include "platform/ansi_code_page.h"

#include <cstdint>

#include "platform/unicode_text.h"

namespace mi::platform {

namespace {

// 0x80..0x9F; the rest of the upper half equals Latin-1.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string AnsiToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Byte 0x80 takes entry 0, U+20AC; byte 0xE9 is U+00E9 already.
    AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : b);
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    // DecodeUtf8 moves i past what it read, which is what ends the loop.
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // Stays for a code point outside the table: U+2122 is entry 25 and gives 0x99, U+0080 has no
    // entry.
    char mapped = '?';
    for (int k = 0; k < 32; ++k) {
      if (kHighControls[k] == cp) mapped = static_cast<char>(0x80 + k);
    }
    out += mapped;
  }
  return out;
}

}  // namespace mi::platform
