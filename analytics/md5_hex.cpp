/*
 * Converts the UTF-8 text to the ANSI code page before hashing it, then spells each digest byte as
 * two hex digits; a failed hash raises a runtime error.
 */
#include "analytics/md5_hex.h"

#include <stdexcept>

#include "platform/ansi_code_page.h"
#include "platform/cipher_primitives.h"

namespace mi::analytics {

std::string MD5Hex(std::string_view utf8Text) {
  const auto digest = platform::Md5Digest(platform::Utf8ToAnsi(utf8Text));
  if (!digest) throw std::runtime_error(digest.ErrorText());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * digest->size());
  for (const char byte : *digest) {
    // The unsigned cast keeps bytes from 0x80 up from becoming negative indexes: 0xA7 gives 'a',
    // then '7'.
    out += kHex[static_cast<unsigned char>(byte) >> 4];
    out += kHex[static_cast<unsigned char>(byte) & 0x0F];
  }
  return out;
}

}  // namespace mi::analytics
