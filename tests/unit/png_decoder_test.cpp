#include <gtest/gtest.h>

#include <string>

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
  EXPECT_FALSE(DecodePng(png, 106 * 106 - 1)) << "over the pixel limit";
}

}  // namespace
