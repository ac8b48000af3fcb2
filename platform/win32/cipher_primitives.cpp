/*
 * Computes MD5 digests and AES-CBC encryption with the system's cipher library. Both functions
 * fetch the shared function table, open an algorithm provider for the one call, make a hash or key
 * object from it and destroy that object before the provider closes on return. An NTSTATUS below
 * zero is a failure and comes back as an error with the step's name and the code.
 */
#include "platform/cipher_primitives.h"

#include "platform/win32/windows_api.h"

#include <cstdio>

#include "platform/win32/bcrypt_library.h"

namespace mi::platform {

namespace {

// The status is shown as unsigned hex, the form in which NTSTATUS codes are listed, while the
// error's number keeps its sign: 0xC000000D is stored as a negative int.
TError Failure(const char* what, NTSTATUS status) {
  char text[96];
  std::snprintf(text, sizeof text, "%s failed: 0x%08lX", what, static_cast<unsigned long>(status));
  return {text, static_cast<int>(status)};
}

// An algorithm provider, closed once.
class TAlgorithm {
 public:
  TAlgorithm(const TBcrypt& bcrypt, const wchar_t* id) : bcrypt_(bcrypt) {
    status_ = bcrypt.BCryptOpenAlgorithmProvider(&handle_, id, nullptr, 0);
    // A null handle is the one sign of failure: callers test Get(), and the destructor then has
    // nothing to close.
    if (status_ < 0) handle_ = nullptr;
  }
  ~TAlgorithm() {
    if (handle_) bcrypt_.BCryptCloseAlgorithmProvider(handle_, 0);
  }
  TAlgorithm(const TAlgorithm&) = delete;
  TAlgorithm& operator=(const TAlgorithm&) = delete;
  BCRYPT_ALG_HANDLE Get() const { return handle_; }
  NTSTATUS Status() const { return status_; }

 private:
  const TBcrypt& bcrypt_;
  BCRYPT_ALG_HANDLE handle_ = nullptr;
  NTSTATUS status_ = 0;
};

}  // namespace

TResult<std::string> Md5Digest(std::string_view bytes) {
  const TBcrypt* bcrypt = Bcrypt();
  if (!bcrypt) return TError{"MD5 digest failed: bcrypt.dll cannot be used"};
  TAlgorithm md5(*bcrypt, BCRYPT_MD5_ALGORITHM);
  if (!md5.Get()) return Failure("Opening MD5", md5.Status());
  BCRYPT_HASH_HANDLE hash = nullptr;
  NTSTATUS status = bcrypt->BCryptCreateHash(md5.Get(), &hash, nullptr, 0, nullptr, 0, 0);
  if (status < 0) return Failure("MD5 digest", status);
  // An MD5 digest is 16 bytes, and BCryptFinishHash wants a buffer of exactly that length.
  std::string digest(16, '\0');
  status = bcrypt->BCryptHashData(hash, Bytes(bytes), static_cast<ULONG>(bytes.size()), 0);
  // Finishing is tried only after the data went in, but the hash object is destroyed below either
  // way, before the status is judged.
  if (status >= 0) status = bcrypt->BCryptFinishHash(hash, Bytes(digest), static_cast<ULONG>(digest.size()), 0);
  bcrypt->BCryptDestroyHash(hash);
  if (status < 0) return Failure("MD5 digest", status);
  return digest;
}

TResult<std::string> EncryptAesCbc(std::string_view key, std::string_view iv, std::string_view blocks) {
  // AES takes keys of 16, 24 or 32 bytes, and CBC an IV of one 16-byte block. The text must
  // already be whole blocks: 20 bytes are refused, and the caller has to pad them to 32.
  if ((key.size() != 16 && key.size() != 24 && key.size() != 32) || iv.size() != 16 || blocks.size() % 16 != 0)
    return TError{"AES encryption failed: bad lengths"};
  const TBcrypt* bcrypt = Bcrypt();
  if (!bcrypt) return TError{"AES encryption failed: bcrypt.dll cannot be used"};
  TAlgorithm aes(*bcrypt, BCRYPT_AES_ALGORITHM);
  if (!aes.Get()) return Failure("Opening AES", aes.Status());
  // The chaining mode has to be set before the key is made, since the key takes it over from the
  // provider. The value is a wide string, and its size is in bytes with the terminating null.
  NTSTATUS status = bcrypt->BCryptSetProperty(aes.Get(), BCRYPT_CHAINING_MODE,
                                              reinterpret_cast<UCHAR*>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                                              sizeof(BCRYPT_CHAIN_MODE_CBC), 0);
  if (status < 0) return Failure("Choosing CBC", status);
  BCRYPT_KEY_HANDLE keyHandle = nullptr;
  status = bcrypt->BCryptGenerateSymmetricKey(aes.Get(), &keyHandle, nullptr, 0, Bytes(key),
                                              static_cast<ULONG>(key.size()), 0);
  if (status < 0) return Failure("AES key", status);
  // The call moves the IV on; ours stays as given.
  std::string chain(iv);
  std::string out(blocks.size(), '\0');
  ULONG written = 0;
  // No BCRYPT_BLOCK_PADDING: the caller's zero padding is the only padding.
  status = bcrypt->BCryptEncrypt(keyHandle, Bytes(blocks), static_cast<ULONG>(blocks.size()), nullptr,
                                 Bytes(chain), static_cast<ULONG>(chain.size()), Bytes(out),
                                 static_cast<ULONG>(out.size()), &written, 0);
  bcrypt->BCryptDestroyKey(keyHandle);
  if (status < 0) return Failure("AES encryption", status);
  // Without padding the output is as long as the input, so any other count means that part of the
  // result is missing.
  if (written != out.size()) return TError{"AES encryption failed: short output"};
  return out;
}

}  // namespace mi::platform
