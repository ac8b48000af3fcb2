#pragma once

#include <cstdint>
#include <memory>
#include <openssl/evp.h>
#include <string>
#include <string_view>

namespace mi::platform {

struct TMdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using TMdCtxPtr = std::unique_ptr<EVP_MD_CTX, TMdCtxFree>;

// SHA-256 of a download as it arrives, for a file whose signed content ends
// where its appended signature begins, which only the end of the file tells.
// The last heldBack bytes are kept out of the hash until then, so the digest
// of the content is ready the moment the trailer has been read.
class TTrailingDigest {
 public:
  // Room for the signature block, its trailer and then some; a longer
  // signature is still checked, from the whole content.
  static constexpr std::size_t kHeldBackBytes = 64 * 1024;

  explicit TTrailingDigest(std::size_t heldBack = kHeldBackBytes);

  void Update(std::string_view bytes);
  // Forgets everything: a new attempt starts from the first byte.
  void Reset();
  // Every byte given so far.
  std::uint64_t Size() const { return hashed_ + held_.size(); }

  // The SHA-256 state (not finalised) over the first contentSize bytes; null
  // when they are not all at hand: the content ends before what has been
  // hashed already, or past the end, or the hash failed.
  TMdCtxPtr StateOver(std::uint64_t contentSize) const;

 private:
  static TMdCtxPtr NewState();
  void Hash(const char* data, std::size_t size);

  std::size_t heldBack_;
  TMdCtxPtr state_;
  std::uint64_t hashed_ = 0;
  std::string held_;
  bool failed_ = false;
};

}  // namespace mi::platform
