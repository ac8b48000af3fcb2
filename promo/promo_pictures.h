#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/png_decoder.h"

namespace mi::promo {

// The built-in promo pictures, decoded by a thread of their own ("mi-promo-
// decode") started once the window is up, so the first promotion step finds
// them ready instead of decoding ten pictures on the UI thread.
class TPromoPictures {
 public:
  TPromoPictures() = default;
  // Joins the thread.
  ~TPromoPictures();
  TPromoPictures(const TPromoPictures&) = delete;
  TPromoPictures& operator=(const TPromoPictures&) = delete;

  // UI thread: starts decoding "PROMO_1" to "PROMO_<count>", once.
  void Prefetch(std::int32_t count);
  // The picture "PROMO_<index>", handed over once: waits for its decoding
  // when the thread has it still to do, otherwise decodes it here. Empty
  // when it is missing or does not decode.
  std::optional<platform::TRgbaPicture> Take(std::int32_t index);

 private:
  static std::optional<platform::TRgbaPicture> Decode(std::int32_t index);

  std::mutex mutex_;
  std::condition_variable decoded_;
  std::int32_t prefetched_ = 0;  // 1 to prefetched_ are the thread's
  std::map<std::int32_t, std::optional<platform::TRgbaPicture>> ready_;
  std::thread thread_;
};

// The process's pictures.
TPromoPictures& PromoPictures();

}  // namespace mi::promo
