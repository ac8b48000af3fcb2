#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace mi::platform {

// A decoded picture: 8-bit RGBA, rows top to bottom, no padding.
struct TRgbaPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// Decodes PNG bytes with libpng; nullopt for anything that is not a whole,
// valid PNG or is larger than maxPixels.
std::optional<TRgbaPicture> DecodePng(std::string_view bytes,
                                      std::uint64_t maxPixels = 16u * 1024 * 1024);

}  // namespace mi::platform
