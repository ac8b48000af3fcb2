/*
 * Decodes numbered PNG resources on one thread and hands each result over through ready_. Prefetch
 * starts the thread and sets the range it covers; Take waits for an index in that range and
 * decodes any other index on the caller's thread. mutex_ guards prefetched_ and ready_, while the
 * decoding itself runs outside it.
 */
#include "promo/promo_pictures.h"

#include <string>
#include <utility>

#include "platform/background_thread.h"
#include "platform/resources.h"

namespace mi::promo {

TPromoPictures::~TPromoPictures() {
  if (thread_.joinable()) thread_.join();
}

std::optional<platform::TRgbaPicture> TPromoPictures::Decode(std::int32_t index) {
  auto bytes = platform::FindResource("PROMO_" + std::to_string(index));
  if (!bytes) return std::nullopt;
  auto picture = platform::DecodePng(*bytes);
  if (!picture) return std::nullopt;
  return std::move(*picture);
}

void TPromoPictures::Prefetch(std::int32_t count) {
  std::lock_guard lock(mutex_);
  if (thread_.joinable() || count <= 0) return;
  prefetched_ = count;
  thread_ = std::thread([this, count] {
    platform::MarkCurrentThreadBackground("mi-promo-decode");
    for (std::int32_t index = 1; index <= count; ++index) {
      auto picture = Decode(index);
      std::lock_guard lock(mutex_);
      // A failed decode is stored too, as an empty optional; without an entry a waiting Take would
      // never wake.
      ready_.emplace(index, std::move(picture));
      decoded_.notify_all();
    }
  });
}

std::optional<platform::TRgbaPicture> TPromoPictures::Take(std::int32_t index) {
  {
    std::unique_lock lock(mutex_);
    if (index >= 1 && index <= prefetched_) {
      decoded_.wait(lock, [&] { return ready_.count(index) != 0; });
      auto at = ready_.find(index);
      // Taken already (a second list): decoded again below.
      if (at->second) {
        auto picture = std::move(at->second);
        // A moved-from optional still holds a value, so only the reset marks the picture as taken.
        at->second.reset();
        return picture;
      }
    }
  }
  return Decode(index);
}

TPromoPictures& PromoPictures() {
  static TPromoPictures pictures;
  return pictures;
}

}  // namespace mi::promo
