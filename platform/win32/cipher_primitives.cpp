#include "platform/cipher_primitives.h"
#include "platform/sha2_hash.h"

#include "platform/win32/windows_api.h"
#include <bcrypt.h>

#include <cstdio>
#include <type_traits>

#include "platform/win32/system_library.h"

namespace mi::platform {

namespace {

// The system's cipher library, from System32 only (it is no known DLL).
struct TBcrypt {
  TSystemLibrary library{L"bcrypt.dll"};
#define MI_BCRYPT(name) decltype(&::name) name = library.Function<std::remove_pointer_t<decltype(&::name)>>(#name)
  MI_BCRYPT(BCryptOpenAlgorithmProvider);
  MI_BCRYPT(BCryptCloseAlgorithmProvider);
  MI_BCRYPT(BCryptSetProperty);
  MI_BCRYPT(BCryptCreateHash);
  MI_BCRYPT(BCryptHashData);
  MI_BCRYPT(BCryptFinishHash);
  MI_BCRYPT(BCryptDestroyHash);
  MI_BCRYPT(BCryptGenerateSymmetricKey);
  MI_BCRYPT(BCryptEncrypt);
  MI_BCRYPT(BCryptDestroyKey);
#undef MI_BCRYPT
  bool Complete() const {
    return BCryptOpenAlgorithmProvider && BCryptCloseAlgorithmProvider && BCryptSetProperty && BCryptCreateHash &&
           BCryptHashData && BCryptFinishHash && BCryptDestroyHash && BCryptGenerateSymmetricKey && BCryptEncrypt &&
           BCryptDestroyKey;
  }
};

const TBcrypt* Bcrypt() {
  static const TBcrypt bcrypt;
  return bcrypt.Complete() ? &bcrypt : nullptr;
}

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

UCHAR* Bytes(std::string& s) { return reinterpret_cast<UCHAR*>(s.data()); }
UCHAR* Bytes(std::string_view s) { return reinterpret_cast<UCHAR*>(const_cast<char*>(s.data())); }

}  // namespace

TResult<std::string> Md5Digest(std::string_view bytes) {
  const TBcrypt* bcrypt = Bcrypt();
  if (!bcrypt) return TError{"MD5 digest failed: bcrypt.dll cannot be used"};
  TAlgorithm md5(*bcrypt, BCRYPT_MD5_ALGORITHM);
  if (!md5.Get()) return Failure("Opening MD5", md5.Status());
  BCRYPT_HASH_HANDLE hash = nullptr;
  NTSTATUS status = bcrypt->BCryptCreateHash(md5.Get(), &hash, nullptr, 0, nullptr, 0, 0);
  if (status < 0) return Failure("MD5 digest", status);
  std::string digest(16, '\0');
  status = bcrypt->BCryptHashData(hash, Bytes(bytes), static_cast<ULONG>(bytes.size()), 0);
  if (status >= 0) status = bcrypt->BCryptFinishHash(hash, Bytes(digest), static_cast<ULONG>(digest.size()), 0);
  bcrypt->BCryptDestroyHash(hash);
  if (status < 0) return Failure("MD5 digest", status);
  return digest;
}

TResult<std::string> EncryptAesCbc(std::string_view key, std::string_view iv, std::string_view blocks) {
  if ((key.size() != 16 && key.size() != 24 && key.size() != 32) || iv.size() != 16 || blocks.size() % 16 != 0)
    return TError{"AES encryption failed: bad lengths"};
  const TBcrypt* bcrypt = Bcrypt();
  if (!bcrypt) return TError{"AES encryption failed: bcrypt.dll cannot be used"};
  TAlgorithm aes(*bcrypt, BCRYPT_AES_ALGORITHM);
  if (!aes.Get()) return Failure("Opening AES", aes.Status());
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
  if (written != out.size()) return TError{"AES encryption failed: short output"};
  return out;
}

// One provider for each algorithm, opened at its first hash and kept: a
// download's hash must not pay for it, and hashes may outlive each other.
static BCRYPT_ALG_HANDLE Sha2Provider(TSha2 algorithm) {
  static const auto open = [](const wchar_t* id) -> BCRYPT_ALG_HANDLE {
    const TBcrypt* bcrypt = Bcrypt();
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (!bcrypt || bcrypt->BCryptOpenAlgorithmProvider(&handle, id, nullptr, 0) < 0) return nullptr;
    return handle;
  };
  switch (algorithm) {
    case TSha2::k256: {
      static const BCRYPT_ALG_HANDLE sha256 = open(BCRYPT_SHA256_ALGORITHM);
      return sha256;
    }
    case TSha2::k384: {
      static const BCRYPT_ALG_HANDLE sha384 = open(BCRYPT_SHA384_ALGORITHM);
      return sha384;
    }
    case TSha2::k512: {
      static const BCRYPT_ALG_HANDLE sha512 = open(BCRYPT_SHA512_ALGORITHM);
      return sha512;
    }
  }
  return nullptr;
}

struct TSha2Hash::TState {
  BCRYPT_HASH_HANDLE hash = nullptr;
  std::size_t size = 0;
  bool failed = false;
  ~TState() {
    if (hash) Bcrypt()->BCryptDestroyHash(hash);
  }
};

TSha2Hash::TSha2Hash(TSha2 algorithm) : state_(std::make_unique<TState>()) {
  state_->size = algorithm == TSha2::k256 ? 32 : algorithm == TSha2::k384 ? 48 : 64;
  const BCRYPT_ALG_HANDLE provider = Sha2Provider(algorithm);
  if (!provider || Bcrypt()->BCryptCreateHash(provider, &state_->hash, nullptr, 0, nullptr, 0, 0) < 0) {
    state_->hash = nullptr;
    state_->failed = true;
  }
}

TSha2Hash::~TSha2Hash() = default;
TSha2Hash::TSha2Hash(TSha2Hash&&) noexcept = default;
TSha2Hash& TSha2Hash::operator=(TSha2Hash&&) noexcept = default;

void TSha2Hash::Update(std::string_view bytes) {
  // BCryptHashData takes at most 4 GiB a call.
  constexpr std::size_t kMostPerCall = 1u << 30;
  while (!state_->failed && !bytes.empty()) {
    const std::string_view part = bytes.substr(0, kMostPerCall);
    if (Bcrypt()->BCryptHashData(state_->hash, Bytes(part), static_cast<ULONG>(part.size()), 0) < 0)
      state_->failed = true;
    bytes.remove_prefix(part.size());
  }
}

std::optional<std::string> TSha2Hash::Finish() {
  if (state_->failed) return std::nullopt;
  state_->failed = true;  // once
  std::string digest(state_->size, '\0');
  if (Bcrypt()->BCryptFinishHash(state_->hash, Bytes(digest), static_cast<ULONG>(digest.size()), 0) < 0)
    return std::nullopt;
  return digest;
}

}  // namespace mi::platform
