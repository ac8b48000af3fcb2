/*
 * Computes a SHA-2 digest piece by piece through OpenSSL. A failure at any step is remembered in
 * the shared state, later calls then do nothing, and the caller learns of it from an empty result
 * at the end.
 */
#include "platform/sha2_hash.h"

#include "platform/linux/openssl_library.h"
#include "platform/linux/trailing_digest.h"

namespace mi::platform {

struct TSha2Hash::TState {
  TMdCtxPtr context;
  bool failed = false;
};

TSha2Hash::TSha2Hash(TSha2 algorithm) : state_(std::make_unique<TState>()) {
  const EVP_MD* md = nullptr;
  if (OpenOpenSsl()) {
    md = algorithm == TSha2::k256   ? EVP_sha256()
         : algorithm == TSha2::k384 ? EVP_sha384()
                                    : EVP_sha512();
    state_->context.reset(EVP_MD_CTX_new());
  }
  state_->failed =
      !md || !state_->context || EVP_DigestInit_ex(state_->context.get(), md, nullptr) != 1;
}

// Defined here because unique_ptr needs the complete TState to delete it.
TSha2Hash::~TSha2Hash() = default;
TSha2Hash::TSha2Hash(TSha2Hash&&) noexcept = default;
TSha2Hash& TSha2Hash::operator=(TSha2Hash&&) noexcept = default;

void TSha2Hash::Update(std::string_view bytes) {
  if (!state_->failed && !bytes.empty() &&
      EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) != 1)
    state_->failed = true;
}

std::optional<std::string> TSha2Hash::Finish() {
  if (state_->failed)
    return std::nullopt;
  // Finalising uses up the context, so a second Finish gives nullopt and a later Update is
  // ignored.
  state_->failed = true;  // once
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(state_->context.get(), reinterpret_cast<unsigned char*>(digest.data()),
                         &size) != 1)
    return std::nullopt;
  // The buffer has room for the longest digest; SHA-256 cuts it to 32 bytes.
  digest.resize(size);
  return digest;
}

}  // namespace mi::platform
