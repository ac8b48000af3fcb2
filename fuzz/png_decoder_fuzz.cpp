#include <fuzzer/FuzzedDataProvider.h>

#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/png_writer.h"
#include "platform/png_decoder.h"

namespace {

using mi::platform::DecodePng;
using mi::platform::TPngLimits;
using mi::platform::TRgbaPicture;

bool Within(const TPngLimits& limits, std::uint64_t inputBytes, std::uint32_t width, std::uint32_t height) {
  return inputBytes <= limits.maxInputBytes && width <= limits.maxWidth && height <= limits.maxHeight &&
         std::uint64_t{width} * height * 4 <= limits.maxDecodedBytes;
}

void CheckWithin(const std::optional<TRgbaPicture>& picture, const TPngLimits& limits, std::uint64_t inputBytes) {
  if (!picture) return;
  FUZZ_CHECK(picture->width > 0 && picture->height > 0);
  FUZZ_CHECK(Within(limits, inputBytes, picture->width, picture->height));
  FUZZ_CHECK(picture->rgba.size() == std::uint64_t{picture->width} * picture->height * 4);
}

bool Same(const TRgbaPicture& a, const TRgbaPicture& b) {
  return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Limits from the input's last bytes (FuzzedDataProvider reads numbers
  // from the end), so a seed PNG still decodes as a whole.
  FuzzedDataProvider provider(data, size);
  TPngLimits tight;
  tight.maxWidth = provider.ConsumeIntegralInRange<std::uint32_t>(0, 300);
  tight.maxHeight = provider.ConsumeIntegralInRange<std::uint32_t>(0, 300);
  tight.maxDecodedBytes = provider.ConsumeIntegralInRange<std::uint64_t>(0, 300 * 300 * 4);
  tight.maxInputBytes = provider.ConsumeIntegralInRange<std::uint64_t>(0, 70000);

  // Whatever the bytes, a picture comes out within the limits or not at all,
  // and the limits only ever refuse: what passes them decodes as without them.
  const auto loose = DecodePng(bytes);
  const auto limited = DecodePng(bytes, tight);
  CheckWithin(loose, TPngLimits{}, size);
  CheckWithin(limited, tight, size);
  if (limited) FUZZ_CHECK(loose && Same(*limited, *loose));
  if (loose && Within(tight, size, loose->width, loose->height)) FUZZ_CHECK(limited && Same(*limited, *loose));

  // A picture written from the input's bytes reads back pixel for pixel
  // when it is within the limits, and is refused when it is not.
  const auto width = provider.ConsumeIntegralInRange<std::uint32_t>(1, 96);
  const auto height = provider.ConsumeIntegralInRange<std::uint32_t>(1, 96);
  const bool alpha = provider.ConsumeBool();
  const size_t channels = alpha ? 4 : 3;
  const auto pixels = PixelsFrom(provider.ConsumeRemainingBytesAsString(), size_t{width} * height * channels);
  const std::string png = EncodePng(width, height, alpha, pixels);
  FUZZ_CHECK(!png.empty());
  const auto back = DecodePng(png, tight);
  if (!Within(tight, png.size(), width, height)) {
    FUZZ_CHECK(!back);
    return 0;
  }
  FUZZ_CHECK(back && back->width == width && back->height == height);
  for (size_t i = 0; i < size_t{width} * height; ++i) {
    for (size_t c = 0; c < 3; ++c) FUZZ_CHECK(back->rgba[i * 4 + c] == pixels[i * channels + c]);
    FUZZ_CHECK(back->rgba[i * 4 + 3] == (alpha ? pixels[i * channels + 3] : 0xFF));
  }
  return 0;
}
