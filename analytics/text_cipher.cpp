#include "analytics/text_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "mi/build_settings.h"
#include "net/url.h"
#include "platform/base64_text.h"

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
  for (std::size_t i = 0; hex[i] != '\0'; i += 2)
    bytes += static_cast<char>(HexValue(hex[i]) << 4 | HexValue(hex[i + 1]));
  return bytes;
}

struct TCipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

// Wipes the key copy however the encryption ends.
struct TWipedBytes {
  std::string bytes;
  ~TWipedBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

const EVP_CIPHER* CipherForKeyLength(std::size_t length) {
  if (length <= 16) return EVP_aes_128_cbc();
  if (length <= 24) return EVP_aes_192_cbc();
  return EVP_aes_256_cbc();
}

}  // namespace

std::string ZeroPad(std::string_view text, std::size_t n) {
  std::string out(text);
  if (n == 0) return out;
  const std::size_t rest = out.size() % n;
  if (out.empty() || rest != 0) out.append(n - rest, '\0');
  return out;
}

std::string BuiltinKey() { return FromHex(settings::kBuiltinKeyHex); }
std::string BuiltinIv() { return FromHex(settings::kBuiltinIvHex); }

std::string EncryptText(std::string_view data, std::string_view key, std::string_view iv) {
  TWipedBytes usedKey{net::TrimBlanks(key).empty() ? BuiltinKey() : std::string(key)};
  const std::string usedIv = net::TrimBlanks(iv).empty() ? BuiltinIv() : std::string(iv);
  const EVP_CIPHER* cipher = CipherForKeyLength(usedKey.bytes.size());
  TWipedBytes keyBytes{ZeroPad(usedKey.bytes, 32)};
  const std::string ivBytes = ZeroPad(usedIv, 16);
  std::string buffer = ZeroPad(data, 16);

  std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  int outLength = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
  // The caller's zero padding is the only padding: no PKCS#7 block.
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), cipher, nullptr,
                         reinterpret_cast<const unsigned char*>(keyBytes.bytes.data()),
                         reinterpret_cast<const unsigned char*>(ivBytes.data())) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bytes, &outLength, bytes, static_cast<int>(buffer.size())) != 1 ||
      static_cast<std::size_t>(outLength) != buffer.size()) {
    throw std::runtime_error("AES encryption failed");
  }
  return platform::EncodeBase64(buffer);
}

}  // namespace mi::analytics
