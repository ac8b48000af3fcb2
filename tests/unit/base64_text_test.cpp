/*
 * Tests Base64 encoding with and without line breaks, and a decoder that skips characters outside
 * the alphabet but refuses an incomplete group.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base64_text.h"

namespace mi::platform {
namespace {

// A hundred bytes make 34 groups of up to three, at four characters each, hence 136.
TEST(Base64Text, StandardAlphabetAndPadding) {
  const struct { std::string in, want; } cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF\xFE", 3), "AP/+"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeBase64(c.in), c.want) << c.in;
  // No line breaks however long the input, unless asked for.
  EXPECT_EQ(EncodeBase64(std::string(100, 'x')).size(), 136u);
}

TEST(Base64Text, DecodesWhatItEncodesAndSkipsOtherCharacters) {
  for (const std::string& bytes : {std::string(""), std::string("a"), std::string("ab"), std::string("abc"),
                                  std::string("\x00\xff\x10\x80", 4)}) {
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes, 2)), bytes);
  }
  EXPECT_EQ(DecodeBase64(" Q U\nJ\tD-*RA==\n"), "ABCD");
  EXPECT_EQ(EncodeBase64("ABCDEF", 4), "QUJD\nREVG");
  // The fifth character carries six bits, too few for a byte, so decoding fails as a whole.
  EXPECT_FALSE(DecodeBase64("QUJDR"));
}

}  // namespace
}  // namespace mi::platform
