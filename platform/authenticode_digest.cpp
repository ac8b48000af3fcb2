#include "platform/authenticode_digest.h"

#include <algorithm>

namespace mi::platform {

TAuthenticodeDigest::TAuthenticodeDigest(TSha2 algorithm) : algorithm_(algorithm) {}

void TAuthenticodeDigest::Reset() {
  hash_.reset();
  size_ = 0;
  held_.clear();
  followed_ = true;
  layout_.reset();
  digest_.reset();
}

void TAuthenticodeDigest::Update(std::string_view bytes) {
  const std::uint64_t at = size_;
  size_ += bytes.size();
  if (layout_) {
    Hash(bytes, at);
    return;
  }
  if (!followed_) return;
  // The layout comes from the held headers alone (bytes past the first
  // ones it reads never change it), so it is tried again as they grow.
  const std::size_t room = kPeHeadersReadBytes - held_.size();
  held_.append(bytes.substr(0, room));
  const auto layout = PeDigestLayout(held_);
  if (!layout) {
    if (held_.size() == kPeHeadersReadBytes) {
      followed_ = false;
      held_ = std::string();
    }
    return;
  }
  layout_ = *layout;
  std::string held = std::move(held_);
  held_ = std::string();
  Hash(held, 0);
  if (bytes.size() > room) Hash(bytes.substr(room), at + room);
}

// The bytes at file offset at: what of them lies before the table, less the
// two skipped fields.
void TAuthenticodeDigest::Hash(std::string_view bytes, std::uint64_t at) {
  if (digest_ || at >= layout_->tableStart) return;
  bytes = bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), layout_->tableStart - at)));
  const std::uint64_t end = at + bytes.size();
  if (!hash_) hash_.emplace(algorithm_);
  std::uint64_t from = at;
  // The checksum lies before the directory entry, and both before the table.
  for (const auto& [skipAt, skipSize] : {std::pair<std::uint64_t, std::uint64_t>{layout_->checksumAt, 4},
                                        std::pair<std::uint64_t, std::uint64_t>{layout_->directoryAt, 8}}) {
    const std::uint64_t skipEnd = skipAt + skipSize;
    if (skipEnd <= from) continue;
    if (skipAt >= end) break;
    if (skipAt > from) hash_->Update(bytes.substr(from - at, skipAt - from));
    from = std::min(skipEnd, end);
  }
  if (from < end) hash_->Update(bytes.substr(from - at, end - from));
  if (end == layout_->tableStart) digest_ = hash_->Finish();
}

}  // namespace mi::platform
