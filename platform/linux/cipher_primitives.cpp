/*
 * Computes MD5 digests and AES-CBC cipher text through OpenSSL's EVP functions. Both entry points
 * first call OpenOpenSsl and pass its error on before they use the library. Encryption picks the
 * cipher from the key's length, checks the other lengths, and then works in place on a copy of the
 * data.
 */
#include "platform/cipher_primitives.h"

#include <memory>
#include <openssl/evp.h>

#include "platform/linux/openssl_library.h"

namespace mi::platform {

namespace {

struct TCipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

// The length is in bytes; null stands for one that AES does not have, and the caller turns it into
// an error.
const EVP_CIPHER* CipherForKeyLength(std::size_t length) {
  switch (length) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    case 32:
      return EVP_aes_256_cbc();
    default:
      return nullptr;
  }
}

}  // namespace

TResult<std::string> Md5Digest(std::string_view bytes) {
  if (const TStatus& opened = OpenOpenSsl(); !opened)
    return opened.Error();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
    return TError{"MD5 digest failed"};
  return std::string(reinterpret_cast<const char*>(digest), length);
}

TResult<std::string> EncryptAesCbc(std::string_view key, std::string_view iv,
                                   std::string_view blocks) {
  if (const TStatus& opened = OpenOpenSsl(); !opened)
    return opened.Error();
  const EVP_CIPHER* cipher = CipherForKeyLength(key.size());
  // OpenSSL gets the IV as a bare pointer, so its length must be checked here. Data of 20 bytes is
  // refused, as its last 4 would fill no block.
  if (!cipher || iv.size() != 16 || blocks.size() % 16 != 0)
    return TError{"AES encryption failed: bad lengths"};
  // Input and output are this one buffer, which leaves the caller's data untouched.
  std::string buffer(blocks);
  std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  int outLength = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
  // The caller's zero padding is the only padding: no PKCS#7 block.
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), cipher, nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bytes, &outLength, bytes, static_cast<int>(buffer.size())) !=
          1 ||
      static_cast<std::size_t>(outLength) != buffer.size()) {
    return TError{"AES encryption failed"};
  }
  return buffer;
}

}  // namespace mi::platform
