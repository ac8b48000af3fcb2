#include "analytics/md5_hex.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "platform/ansi_code_page.h"

namespace mi::analytics {

std::string MD5Hex(std::string_view utf8Text) {
  const std::string bytes = platform::Utf8ToAnsi(utf8Text);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace mi::analytics
