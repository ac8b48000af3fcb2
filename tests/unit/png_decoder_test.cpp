#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "platform/png_decoder.h"
#include "platform/resources.h"

namespace {

using mi::platform::DecodePng;

TEST(PngDecoder, DecodesTheBuiltInPictures) {
  struct {
    const char* name;
    unsigned width, height;
  } cases[] = {{"WELCOME", 106, 106}, {"PROMO_1", 500, 175}, {"PROMO_10", 500, 175}};
  for (const auto& tc : cases) {
    auto bytes = mi::platform::FindResource(tc.name);
    ASSERT_TRUE(bytes) << tc.name;
    auto picture = DecodePng(*bytes);
    ASSERT_TRUE(picture) << tc.name;
    EXPECT_EQ(picture->width, tc.width);
    EXPECT_EQ(picture->height, tc.height);
    EXPECT_EQ(picture->rgba.size(), size_t{tc.width} * tc.height * 4);
  }
}

TEST(PngDecoder, RefusesWhatIsNotAWholePng) {
  const std::string png(*mi::platform::FindResource("WELCOME"));
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"signature only", png.substr(0, 8)},
      {"cut in the header", png.substr(0, 20)},
      {"cut in the data", png.substr(0, png.size() / 2)},
      {"not a png", std::string("GIF89a") + std::string(100, '\0')},
  };
  for (const auto& tc : cases) EXPECT_FALSE(DecodePng(tc.bytes)) << tc.name;
}

TEST(PngDecoder, RefusesPicturesOverItsLimits) {
  const std::string png(*mi::platform::FindResource("PROMO_1"));  // 500 x 175
  using mi::platform::TPngLimits;
  struct {
    const char* name;
    TPngLimits limits;
    bool decodes;
  } cases[] = {
      {"exactly at every limit", {500, 175, png.size(), 500 * 175 * 4}, true},
      {"one column too wide", {499, 175, png.size(), 1u << 30}, false},
      {"one row too high", {500, 174, png.size(), 1u << 30}, false},
      {"one input byte too many", {500, 175, png.size() - 1, 1u << 30}, false},
      {"one decoded byte too many", {500, 175, png.size(), 500 * 175 * 4 - 1}, false},
  };
  for (const auto& tc : cases) EXPECT_EQ(DecodePng(png, tc.limits).has_value(), tc.decodes) << tc.name;
}

// A header that claims a huge picture is refused before any memory is taken
// for it, whatever the data behind it.
TEST(PngDecoder, RefusesAHugeHeaderUnderTheDefaultLimits) {
  std::string png(*mi::platform::FindResource("WELCOME"));
  // IHDR's width and height follow the signature, the length and the type;
  // its CRC (over type and data) is made right again so the header reads.
  const unsigned char huge[8] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};  // 65536 x 65536
  png.replace(16, 8, reinterpret_cast<const char*>(huge), 8);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
  EXPECT_FALSE(DecodePng(png));
  mi::platform::TPngLimits roomy;
  roomy.maxWidth = roomy.maxHeight = 1u << 20;
  roomy.maxDecodedBytes = 1u << 20;
  EXPECT_FALSE(DecodePng(png, roomy)) << "held by the decoded-byte limit alone";
}

}  // namespace
