#include "net/memory_file_target.h"

#include <string>

#include "platform/available_memory.h"
#ifndef _WIN32
#include "platform/linux/openssl_library.h"
#endif

namespace mi::net {

void TMemoryFileTarget::TSink::Expect(std::int64_t length) {
  const auto available = mi::platform::AvailableMemory();
  if (!available || static_cast<std::uint64_t>(length) <= *available) return;  // unknown: the writes will tell
  Refuse("There is not enough free memory for the download: " + std::to_string(length) + " bytes are needed, " +
         std::to_string(*available) + " are free");
}

void TMemoryFileTarget::TSink::Written(const char* data, std::size_t size) { target_.digest_.Update({data, size}); }

mi::platform::TResult<TFileSink*> TMemoryFileTarget::Restart() {
  sink_.reset();
  image_.reset();
#ifndef _WIN32
  // Before a byte comes: a download that could not be hashed would be lost.
  // (Windows' check hashes the file again when its stream could not.)
  if (const auto& opened = mi::platform::OpenOpenSsl(); !opened) return opened.Error();
#endif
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
