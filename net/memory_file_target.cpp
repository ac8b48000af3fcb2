/*
 * Collects a download in a memory image and hashes it on the way. Restart supplies a new image
 * with a sink on it; the sink's blocks reach the image first and then, through Written, the
 * digest, so both see the same bytes in the same order.
 */
#include "net/memory_file_target.h"

#include <string>

#include "platform/available_memory.h"

namespace mi::net {

void TMemoryFileTarget::TSink::Expect(std::int64_t length) {
  const auto available = mi::platform::AvailableMemory();
  if (!available || static_cast<std::uint64_t>(length) <= *available) return;  // unknown: the writes will tell
  Refuse("There is not enough free memory for the download: " + std::to_string(length) + " bytes are needed, " +
         std::to_string(*available) + " are free");
}

void TMemoryFileTarget::TSink::Written(const char* data, std::size_t size) { target_.digest_.Update({data, size}); }

mi::platform::TResult<TFileSink*> TMemoryFileTarget::Restart() {
  // The sink goes first because it writes to the handle of the image released next. The digest is
  // reset as well, or bytes of an earlier attempt would count in the new one.
  sink_.reset();
  image_.reset();
  digest_.Reset();
  auto image = mi::platform::TSealedImage::CreateEmpty();
  if (!image) return image.Error();
  image_ = std::move(*image);
  return &sink_.emplace(image_->Handle(), *this);
}

void TMemoryFileTarget::Discard() {
  sink_.reset();
  image_.reset();
  digest_.Reset();
}

}  // namespace mi::net
