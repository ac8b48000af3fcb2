#pragma once

#include <optional>

#include "net/download_target.h"
#include "platform/sealed_image.h"
#ifndef _WIN32
#include "platform/trailing_digest.h"
#endif

namespace mi::net {

// The setup downloaded straight into the image that is sealed, checked and
// run. On Linux it is hashed as it arrives, so the check has its digest the
// moment the last byte is in; Windows' check reads the held file itself.
// Each attempt starts a new image (and digest).
class TMemoryFileTarget : public IDownloadTarget {
 public:
  mi::platform::TResult<TFileSink*> Restart() override;
  void Discard() override;

  // After the download: the last attempt's image (none once discarded).
  std::optional<mi::platform::TSealedImage>& Image() { return image_; }
  // The digest of its bytes, for the check; none where the check makes its own.
  const mi::platform::TTrailingDigest* Digest() const;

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
#ifndef _WIN32
  mi::platform::TTrailingDigest digest_;
#endif
  std::optional<TSink> sink_;
};

}  // namespace mi::net
