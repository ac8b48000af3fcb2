#pragma once

#include <string>
#include <utility>

#include "platform/code_signature.h"
#include "platform/native_handle.h"
#include "platform/result.h"

// The digest a download streams for the check (TStreamedDigest) is the
// side's own signature's, and the download target holds one: a shared header
// picks the side here.
#ifdef _WIN32
#include "platform/win32/streamed_digest.h"
#else
#include "platform/linux/streamed_digest.h"
#endif

namespace mi::platform {

// A downloaded program that cannot change between its check and its start,
// so the bytes that were checked are the bytes that run.
// Linux: an anonymous memory file, sealed against writes before it is
// checked; no file on disk ever holds it.
// Windows: a new file in the installer's own folder, held open and shared
// for reading only (nobody may write, delete or rename it) from before the
// check until the image goes; it is started while held.
class TSealedImage {
 public:
  // An empty image for a download to write into (Handle()). On Linux this
  // opens OpenSSL too, before a byte comes: a download that could not be
  // hashed would be lost.
  static TResult<TSealedImage> CreateEmpty();
  // Copies the regular file at path (no link followed) into an image sealed
  // against writing and growing.
  static TResult<TSealedImage> Load(const std::string& path);

  // Once everything is written: sealed against writing and growing.
  TStatus SealWritten();

  // Checks the signature over the sealed bytes (with the digest streamed
  // from the same bytes, when given, where the check can use it); when it is
  // valid, cuts the image down to the signed content and seals it for good,
  // so nothing outside the signed bytes (certificates, unsigned attributes)
  // runs. On Windows the check itself refuses anything unsigned that would
  // be loaded, so nothing is cut.
  TStatus VerifyAndKeepSignedContent(const TSignaturePolicy& policy, const TStreamedDigest* streamed = nullptr);

  // True once VerifyAndKeepSignedContent accepted the image.
  bool Verified() const { return verified_; }
  // The memory file or held file; it holds only the signed content once
  // Verified().
  TNativeHandle Handle() const { return handle_.Get(); }
  // A script ("#!") needs its descriptor open in the process that runs it.
  bool IsScript() const { return script_; }

// Windows starts the image by its path and owns the file behind it; Linux
// starts the memory file by its descriptor.
#ifdef _WIN32
  // The held file, to start it by.
  const std::string& Path() const { return file_.path; }

 private:
  // Deletes the file once its handle is closed (declared before the handle,
  // so destroyed after it); a file still running stays for the folder's
  // cleaner.
  struct TOwnedFile {
    std::string path;
    TOwnedFile() = default;
    explicit TOwnedFile(std::string p) : path(std::move(p)) {}
    TOwnedFile(TOwnedFile&& other) noexcept : path(std::exchange(other.path, {})) {}
    TOwnedFile& operator=(TOwnedFile&& other) noexcept;
    ~TOwnedFile();
  };
  TOwnedFile file_;
  bool sealed_ = false;  // the writer is closed and the file held
#else
 private:
#endif
  TUniqueHandle handle_;
  bool verified_ = false;
  bool script_ = false;
};

}  // namespace mi::platform
