#pragma once

#include <optional>

#include "net/download_target.h"
#include "platform/sealed_image.h"

namespace mi::net {

// The setup downloaded straight into the image that is sealed, checked and
// run. It is hashed as it arrives (on Windows its Authenticode digest), so
// the check has its digest the moment the last byte is in and reads only
// the signature. Each attempt starts a new image (and digest).
class TMemoryFileTarget : public IDownloadTarget {
 public:
  mi::platform::TResult<TFileSink*> Restart() override;
  void Discard() override;

  // After the download: the last attempt's image (none once discarded).
  std::optional<mi::platform::TSealedImage>& Image() { return image_; }
  // The digest of its bytes, for the check.
  const mi::platform::TStreamedDigest* Digest() const { return &digest_; }

 private:
  // Refuses a length that does not fit in memory and hashes what is written.
  class TSink : public TFileSink {
   public:
    TSink(mi::platform::TNativeHandle file, TMemoryFileTarget& target) : TFileSink(file), target_(target) {}
    void Expect(std::int64_t length) override;

   private:
    void Written(const char* data, std::size_t size) override;
    TMemoryFileTarget& target_;
  };

  std::optional<mi::platform::TSealedImage> image_;
  mi::platform::TStreamedDigest digest_;
  std::optional<TSink> sink_;
};

}  // namespace mi::net
