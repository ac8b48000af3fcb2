/*
 * Computes SHA-256, SHA-384 or SHA-512 digests through the bcrypt library. The constructor starts
 * a hash on the algorithm's shared provider, Update feeds it bytes and Finish takes the digest. A
 * failed start or update is only noted in the state, so callers learn of it from Finish, which
 * then returns nothing.
 */
#include "platform/sha2_hash.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/bcrypt_library.h"

namespace mi::platform {

namespace {

// One provider for each algorithm, opened at its first hash and kept: a
// download's hash must not pay for it, and hashes may outlive each other.
BCRYPT_ALG_HANDLE Sha2Provider(TSha2 algorithm) {
  static const auto open = [](const wchar_t* id) -> BCRYPT_ALG_HANDLE {
    const TBcrypt* bcrypt = Bcrypt();
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (!bcrypt || bcrypt->BCryptOpenAlgorithmProvider(&handle, id, nullptr, 0) < 0)
      return nullptr;
    return handle;
  };
  switch (algorithm) {
    case TSha2::k256: {
      // Set once, even to null: a failed open is not tried again, and later hashes of this
      // algorithm fail too.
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

}  // namespace

struct TSha2Hash::TState {
  BCRYPT_HASH_HANDLE hash = nullptr;
  std::size_t size = 0;
  bool failed = false;
  ~TState() {
    // A hash handle exists only if the library was loaded, so Bcrypt() is not null here.
    if (hash)
      Bcrypt()->BCryptDestroyHash(hash);
  }
};

TSha2Hash::TSha2Hash(TSha2 algorithm) : state_(std::make_unique<TState>()) {
  state_->size = algorithm == TSha2::k256 ? 32 : algorithm == TSha2::k384 ? 48 : 64;
  const BCRYPT_ALG_HANDLE provider = Sha2Provider(algorithm);
  if (!provider ||
      Bcrypt()->BCryptCreateHash(provider, &state_->hash, nullptr, 0, nullptr, 0, 0) < 0) {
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
    // 2.5 GiB goes in as parts of 1, 1 and 0.5 GiB, each small enough for the ULONG length.
    const std::string_view part = bytes.substr(0, kMostPerCall);
    if (Bcrypt()->BCryptHashData(state_->hash, Bytes(part), static_cast<ULONG>(part.size()), 0) < 0)
      state_->failed = true;
    bytes.remove_prefix(part.size());
  }
}

std::optional<std::string> TSha2Hash::Finish() {
  if (state_->failed)
    return std::nullopt;
  // A finished hash handle takes no more data: from here on Update does nothing and a second
  // Finish returns nothing.
  state_->failed = true;  // once
  std::string digest(state_->size, '\0');
  if (Bcrypt()->BCryptFinishHash(state_->hash, Bytes(digest), static_cast<ULONG>(digest.size()),
                                 0) < 0)
    return std::nullopt;
  return digest;
}

}  // namespace mi::platform
