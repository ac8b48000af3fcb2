/*
 * Encrypts text with AES-CBC and returns it as Base64. EncryptText takes the caller's key and IV
 * or, where one is blank, the build's own, decoded from hex settings whose form is checked at
 * compile time. ZeroPad then brings key, IV and data to the lengths the cipher call needs. A
 * cipher failure is raised as a runtime error.
 */
#include "analytics/text_cipher.h"

#include <stdexcept>

#include "mi/build_settings.h"
#include "net/url.h"
#include "platform/base64_text.h"
#include "platform/cipher_primitives.h"
#include "platform/secure_zero.h"

namespace mi::analytics {

namespace {

constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr bool IsHexBytes(const char* text) {
  std::size_t n = 0;
  for (; text[n] != '\0'; ++n)
    if (HexValue(text[n]) < 0) return false;
  return n % 2 == 0;
}

static_assert(IsHexBytes(settings::kBuiltinKeyHex), "MI_BUILTIN_KEY must be hex bytes");
static_assert(IsHexBytes(settings::kBuiltinIvHex), "MI_BUILTIN_IV must be hex bytes");

std::string FromHex(const char* hex) {
  std::string bytes;
  // Takes two digits a step, so an odd count would run past the terminator; the assertions above
  // rule that out for both settings. "4f" becomes the byte 0x4F.
  for (std::size_t i = 0; hex[i] != '\0'; i += 2)
    bytes += static_cast<char>(HexValue(hex[i]) << 4 | HexValue(hex[i + 1]));
  return bytes;
}

// Wipes the key copy however the encryption ends.
struct TWipedBytes {
  std::string bytes;
  ~TWipedBytes() { platform::SecureZero(bytes.data(), bytes.size()); }
};

// AES-128 for keys up to 16 bytes, AES-192 up to 24, AES-256 beyond.
std::size_t AesKeyLength(std::size_t length) {
  if (length <= 16) return 16;
  if (length <= 24) return 24;
  return 32;
}

}  // namespace

std::string ZeroPad(std::string_view text, std::size_t n) {
  std::string out(text);
  if (n == 0) return out;
  const std::size_t rest = out.size() % n;
  // With n = 16, lengths 5, 16 and 0 gain 11, 0 and 16 NULs.
  if (out.empty() || rest != 0) out.append(n - rest, '\0');
  return out;
}

std::string BuiltinKey() { return FromHex(settings::kBuiltinKeyHex); }
std::string BuiltinIv() { return FromHex(settings::kBuiltinIvHex); }

std::string EncryptText(std::string_view data, std::string_view key, std::string_view iv) {
  // Trimming only decides whether the key counts as blank; a key that is used keeps its
  // surrounding blanks.
  TWipedBytes usedKey{net::TrimBlanks(key).empty() ? BuiltinKey() : std::string(key)};
  const std::string usedIv = net::TrimBlanks(iv).empty() ? BuiltinIv() : std::string(iv);
  const std::size_t keyLength = AesKeyLength(usedKey.bytes.size());
  // Padding to 32 ensures that keyLength bytes exist: a 20-byte key is used as 24 bytes, the last
  // four NUL. Of a key longer than 32 bytes, only the first 32 count.
  TWipedBytes keyBytes{ZeroPad(usedKey.bytes, 32)};
  const std::string ivBytes = ZeroPad(usedIv, 16).substr(0, 16);
  auto encrypted = platform::EncryptAesCbc(std::string_view(keyBytes.bytes).substr(0, keyLength), ivBytes,
                                           ZeroPad(data, 16));
  if (!encrypted) throw std::runtime_error(encrypted.ErrorText());
  return platform::EncodeBase64(*encrypted);
}

}  // namespace mi::analytics
