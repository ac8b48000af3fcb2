#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "platform/png_decoder.h"
#include "platform/resources.h"
#include "support/png_chunks.h"

namespace {

using mi::platform::DecodePng;
using mi::test::BigEndian32;
using mi::test::PngChunk;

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
  // IHDR (after the 8-byte signature) written again with 65536 x 65536 and
  // the rest of its data as it was, its CRC right, so the header reads.
  const std::string header = mi::test::BigEndian32(65536) + mi::test::BigEndian32(65536) + png.substr(24, 5);
  png.replace(8, 25, mi::test::PngChunk("IHDR", header));
  EXPECT_FALSE(DecodePng(png));
  mi::platform::TPngLimits roomy;
  roomy.maxWidth = roomy.maxHeight = 1u << 20;
  roomy.maxDecodedBytes = 1u << 20;
  EXPECT_FALSE(DecodePng(png, roomy)) << "held by the decoded-byte limit alone";
}

std::string Deflated(const std::string& bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
            9);
  out.resize(size);
  return out;
}

// The png with chunks put in after its header (signature and IHDR: 33 bytes)
// and just before IEND (its last 12 bytes).
std::string WithChunks(const std::string& png, const std::string& afterHeader, const std::string& beforeEnd) {
  return png.substr(0, 33) + afterHeader + png.substr(33, png.size() - 33 - 12) + beforeEnd +
         png.substr(png.size() - 12);
}

// A 2 x 2 RGBA picture of three chunks: IHDR, IDAT, IEND.
const std::vector<std::uint8_t> kPixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6};
const std::string kSmallPng = [] {
  const std::string header = BigEndian32(2) + BigEndian32(2) + std::string("\x08\x06\0\0\0", 5);
  std::string rows;
  for (size_t row = 0; row < 2; ++row)
    rows += '\0' + std::string(reinterpret_cast<const char*>(kPixels.data()) + row * 8, 8);  // filter: none
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", Deflated(rows)) +
         PngChunk("IEND", "");
}();

// Compressed text and colour profiles are passed over unread: a few of them,
// each inflating to megabytes, would otherwise take the decoder seconds.
TEST(PngDecoder, SkipsCompressedAncillaryChunksUnread) {
  const std::string zeros = Deflated(std::string(4 * 1024 * 1024, '\0'));
  const std::string zText = PngChunk("zTXt", std::string("Comment\0\0", 9) + zeros);
  const std::string iText = PngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + zeros);
  const std::string profile = PngChunk("iCCP", std::string("icc\0\0", 5) + zeros);
  const std::string png = WithChunks(kSmallPng, zText + iText + profile + zText, iText + zText);
  const auto picture = DecodePng(png, mi::platform::TPngLimits{2, 2, png.size(), 16, 16});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->rgba, kPixels);
}

// Every chunk counts, the picture data and IEND too; a picture with more is
// refused whatever the chunks are.
TEST(PngDecoder, RefusesMoreChunksThanItsLimit) {
  ASSERT_TRUE(DecodePng(kSmallPng));
  const std::string text = PngChunk("tEXt", std::string("Comment\0x", 9));
  const std::string png = WithChunks(kSmallPng, text, text + text);
  const std::uint32_t chunks = 3 + 3;
  using mi::platform::TPngLimits;
  struct {
    const char* name;
    std::string png;
    TPngLimits limits;
    bool decodes;
  } cases[] = {
      {"at the limit", png, {2, 2, png.size(), 16, chunks}, true},
      {"one chunk over the limit", png, {2, 2, png.size(), 16, chunks - 1}, false},
      {"bytes after IEND do not count", png + std::string(100, 'x'), {2, 2, png.size() + 100, 16, chunks}, true},
  };
  for (const auto& tc : cases) EXPECT_EQ(DecodePng(tc.png, tc.limits).has_value(), tc.decodes) << tc.name;

  const auto many = mi::test::TextChunks(static_cast<int>(TPngLimits{}.maxChunks));
  EXPECT_FALSE(DecodePng(WithChunks(kSmallPng, many, ""))) << "the default limits hold a count too";
}

}  // namespace
