#pragma once

#include <string>

#include "platform/code_signature.h"
#include "platform/result.h"
#include "platform/unique_fd.h"

namespace mi::platform {

// A downloaded program in an anonymous memory file that is sealed against
// writes before it is checked, so the bytes that were checked are the bytes
// that run; no file on disk ever holds them.
class TSealedImage {
 public:
  // An empty memory file for a download to write into (Fd()).
  static TResult<TSealedImage> CreateEmpty();
  // Copies the regular file at path (no link followed) into a memory file
  // sealed against writing and growing.
  static TResult<TSealedImage> Load(const std::string& path);

  // Once everything is written: sealed against writing and growing.
  TStatus SealWritten();

  // Checks the appended signature over the sealed bytes (with the digest
  // streamed from the same bytes, when given); when it is valid, cuts the
  // image down to the signed content and seals it for good, so nothing
  // outside the signed bytes (certificates, unsigned attributes) runs.
  TStatus VerifyAndKeepSignedContent(const TSignaturePolicy& policy, const TTrailingDigest* streamed = nullptr);

  // True once VerifyAndKeepSignedContent accepted the image.
  bool Verified() const { return verified_; }
  // The memory file; it holds only the signed content once Verified().
  int Fd() const { return fd_.Get(); }
  // A script ("#!") needs its descriptor open in the process that runs it.
  bool IsScript() const { return script_; }

 private:
  TUniqueFd fd_;
  bool verified_ = false;
  bool script_ = false;
};

}  // namespace mi::platform
