#pragma once

#include <optional>

#include "net/download_target.h"
#include "platform/sealed_image.h"
#include "platform/trailing_digest.h"

namespace mi::net {

// The setup downloaded straight into the memory file that is sealed, checked
// and run, and hashed as it arrives, so the check has its digest the moment
// the last byte is in. Each attempt starts a new memory file and digest.
class TMemoryFileTarget : public IDownloadTarget {
 public:
  mi::platform::TResult<TFileSink*> Restart() override;
  void Discard() override;

  // After the download: the last attempt's memory file (none once
  // discarded) and the digest of its bytes.
  std::optional<mi::platform::TSealedImage>& Image() { return image_; }
  const mi::platform::TTrailingDigest& Digest() const { return digest_; }

 private:
  // Refuses a length that does not fit in memory and hashes what is written.
  class TSink : public TFileSink {
   public:
    TSink(mi::platform::TNativeHandle file, mi::platform::TTrailingDigest& digest)
        : TFileSink(file), digest_(digest) {}
    void Expect(std::int64_t length) override;

   private:
    void Written(const char* data, std::size_t size) override { digest_.Update({data, size}); }
    mi::platform::TTrailingDigest& digest_;
  };

  std::optional<mi::platform::TSealedImage> image_;
  mi::platform::TTrailingDigest digest_;
  std::optional<TSink> sink_;
};

}  // namespace mi::net
