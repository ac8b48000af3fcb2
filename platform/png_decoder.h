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

// What a decode may take: pictures from outside (banners, partner logos)
// must not be able to claim more memory or time than these allow.
struct TPngLimits {
  std::uint32_t maxWidth = 8192;
  std::uint32_t maxHeight = 8192;
  std::uint64_t maxInputBytes = 32u * 1024 * 1024;
  std::uint64_t maxDecodedBytes = 64u * 1024 * 1024;  // width * height * 4
  // Every chunk up to IEND counts, the picture's own data included.
  std::uint32_t maxChunks = 4096;
};

// Decodes PNG bytes with libpng; nullopt for anything that is not a whole,
// valid PNG or that is over one of the limits. The limits are checked against
// the header before any picture memory is taken. Ancillary chunks other than
// transparency are skipped unread, so no text or colour profile is ever
// inflated: the time a decode takes follows from the input's size and the
// picture's size alone.
std::optional<TRgbaPicture> DecodePng(std::string_view bytes, const TPngLimits& limits = {});

}  // namespace mi::platform
