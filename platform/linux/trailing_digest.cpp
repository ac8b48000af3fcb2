#include "platform/linux/trailing_digest.h"

#include "platform/linux/openssl_library.h"

namespace mi::platform {

TTrailingDigest::TTrailingDigest(std::size_t heldBack) : heldBack_(heldBack) {
  Reset();
}

void TTrailingDigest::Reset() {
  state_.reset();
  failed_ = false;
  hashed_ = 0;
  held_.clear();
  held_.reserve(heldBack_);
}

// The hash begins with its first byte, so a digest never fed needs no
// OpenSSL: the installer makes one before it has opened it.
TMdCtxPtr TTrailingDigest::NewState() {
  if (!OpenOpenSsl())
    return nullptr;
  TMdCtxPtr state(EVP_MD_CTX_new());
  if (!state || EVP_DigestInit_ex(state.get(), EVP_sha256(), nullptr) != 1)
    return nullptr;
  return state;
}

void TTrailingDigest::Hash(const char* data, std::size_t size) {
  if (size == 0)
    return;
  if (!state_ && !failed_)
    failed_ = !(state_ = NewState());
  if (!failed_ && EVP_DigestUpdate(state_.get(), data, size) != 1)
    failed_ = true;
  hashed_ += size;
}

void TTrailingDigest::Update(std::string_view bytes) {
  const std::size_t pending = held_.size() + bytes.size();
  if (pending <= heldBack_) {
    held_.append(bytes);
    return;
  }
  std::size_t toHash = pending - heldBack_;
  if (toHash >= held_.size()) {
    // All that was held goes, and the front of the new bytes straight from
    // them; the hold-back is refilled from their tail.
    Hash(held_.data(), held_.size());
    toHash -= held_.size();
    Hash(bytes.data(), toHash);
    held_.assign(bytes.substr(toHash));
  } else {
    Hash(held_.data(), toHash);
    held_.erase(0, toHash);
    held_.append(bytes);
  }
}

TMdCtxPtr TTrailingDigest::StateOver(std::uint64_t contentSize) const {
  if (failed_ || contentSize < hashed_ || contentSize > Size())
    return nullptr;
  TMdCtxPtr copy;
  if (state_) {
    copy.reset(EVP_MD_CTX_new());
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), state_.get()) != 1)
      return nullptr;
  } else if (!(copy = NewState())) {  // all of it is still held
    return nullptr;
  }
  const auto rest = static_cast<std::size_t>(contentSize - hashed_);
  if (rest > 0 && EVP_DigestUpdate(copy.get(), held_.data(), rest) != 1)
    return nullptr;
  return copy;
}

}  // namespace mi::platform
