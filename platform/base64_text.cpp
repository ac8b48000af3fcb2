/*
 * Turns bytes into Base64 text and back, one group of three bytes and four characters at a time,
 * with a single unsigned as the group's bit buffer. Both directions rest on the same alphabet
 * string: encoding indexes it, and decoding looks characters up in a reverse table built from it
 * at compile time. No state is kept between calls.
 */
#include "platform/base64_text.h"

#include <array>

namespace mi::platform {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> DecodeTable() {
  std::array<signed char, 256> table{};
  for (auto& v : table) v = -1;
  for (size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return table;
}

constexpr auto kDecode = DecodeTable();

}  // namespace

std::string EncodeBase64(std::string_view bytes, size_t lineLength) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4 + (lineLength ? bytes.size() / lineLength + 1 : 0));
  size_t column = 0;
  auto put = [&](char c) {
    // The break goes in before the character that no longer fits, so the text never ends in a
    // newline: 8 characters at lineLength 4 get one.
    if (lineLength && column == lineLength) {
      out += '\n';
      column = 0;
    }
    out += c;
    ++column;
  };
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (left > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    put(kAlphabet[(v >> 18) & 63]);
    put(kAlphabet[(v >> 12) & 63]);
    put(left > 1 ? kAlphabet[(v >> 6) & 63] : '=');
    put(left > 2 ? kAlphabet[v & 63] : '=');
  }
  return out;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const int v = kDecode[static_cast<unsigned char>(c)];
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<unsigned>(v);
    if (++count == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8);
      out += static_cast<char>(bits);
      bits = 0;
      count = 0;
    }
  }
  if (count == 1) return std::nullopt;
  // Two characters carry 12 bits, one byte and 4 spare ones: "QQ" is 16 and 16, 16 * 64 + 16 =
  // 1040, and 1040 >> 4 = 65, "A".
  if (count == 2) out += static_cast<char>(bits >> 4);
  if (count == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2);
  }
  return out;
}

}  // namespace mi::platform
