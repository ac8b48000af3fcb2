#pragma once

#include <algorithm>
#include <cstdint>

namespace mi::platform {

// Where a picture goes in a box.
struct TPictureFit {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr bool operator==(const TPictureFit&) const = default;
};

// At its own size when it fits, otherwise scaled down to fit keeping its
// proportions, never up; centred either way. Nothing for an empty picture
// or box.
constexpr TPictureFit FitCentred(int width, int height, int boxWidth, int boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  int w = width;
  int h = height;
  if (w > boxWidth || h > boxHeight) {
    // The side that is over by more decides; the other is rounded, a pixel
    // at least.
    const std::int64_t across = std::int64_t{width} * boxHeight;
    const std::int64_t down = std::int64_t{height} * boxWidth;
    if (across >= down) {
      w = boxWidth;
      h = std::max<int>(1, static_cast<int>((down + width / 2) / width));
    } else {
      h = boxHeight;
      w = std::max<int>(1, static_cast<int>((across + height / 2) / height));
    }
  }
  return {(boxWidth - w) / 2, (boxHeight - h) / 2, w, h};
}

}  // namespace mi::platform
