#include "promo/character_references.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/unicode_text.h"

namespace mi::promo {

namespace {

struct TNamedReference {
  std::string_view name;
  char character;
};
constexpr TNamedReference kNamedReferences[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};

// The code point of "#NN" or "#xHH"; nullopt when it is malformed or names no
// character (NUL, a surrogate, beyond U+10FFFF).
std::optional<char32_t> NumericReference(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return std::nullopt;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    if (value > 0x10FFFF) return std::nullopt;  // also keeps the sum from wrapping
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text) {
  // Longer than any reference read here, "&#x0010FFFF;" included.
  constexpr size_t kLongestBody = 16;
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t amp = text.find('&', at);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(at, amp - at));
    at = amp + 1;
    const size_t semicolon = text.find(';', at);
    if (semicolon == std::string_view::npos || semicolon - at > kLongestBody) {
      out += '&';
      continue;
    }
    const std::string_view body = text.substr(at, semicolon - at);
    bool read = false;
    for (const auto& named : kNamedReferences) {
      if (body == named.name) {
        out += named.character;
        read = true;
        break;
      }
    }
    if (!read) {
      if (const auto codePoint = NumericReference(body)) {
        platform::AppendUtf8(out, *codePoint);
        read = true;
      }
    }
    if (read) {
      at = semicolon + 1;
    } else {
      out += '&';  // the rest is copied as it stands
    }
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

}  // namespace mi::promo
