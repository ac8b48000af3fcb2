/*
 * Holds the MD5 and AES-CBC primitives to published vectors, then the analytics text encryption
 * and digest to fixed answers. The lower layer takes raw bytes and refuses lengths that do not
 * fit; the upper one accepts text of other lengths and returns Base64 or hex. A failure in the
 * last test alone therefore points to the handling of the text rather than to the cipher.
 */
#include <gtest/gtest.h>

#include <string>

#include "analytics/md5_hex.h"
#include "analytics/text_cipher.h"
#include "platform/cipher_primitives.h"

namespace mi::platform {
namespace {

// Takes two digits at a time, so 2b becomes byte 43. An odd last digit is ignored, and a pair that
// does not start with a hex digit makes stoi throw.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// RFC 1321's test suite.
TEST(CipherPrimitives, Md5MatchesTheStandardsVectors) {
  const struct { std::string text, digest; } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
  };
  for (const auto& c : cases) {
    const auto digest = Md5Digest(c.text);
    // An assertion, not an expectation, because the next line dereferences the digest.
    ASSERT_TRUE(digest) << digest.ErrorText();
    EXPECT_EQ(*digest, FromHex(c.digest)) << c.text;
  }
}

// NIST SP 800-38A, F.2.1, F.2.3 and F.2.5: CBC encryption of four blocks.
TEST(CipherPrimitives, AesCbcMatchesTheStandardsVectors) {
  const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  // The key's length alone selects the variant: 32, 48 and 64 hex digits are 16, 24 and 32 bytes.
  const struct { const char* name; std::string key, cipher; } cases[] = {
      {"AES-128", "2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {"AES-192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
       "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
       "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
      {"AES-256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  for (const auto& c : cases) {
    // The 64 bytes of input come back as 64 bytes; a padding block at the end would break the
    // comparison.
    const auto encrypted = EncryptAesCbc(FromHex(c.key), iv, plain);
    ASSERT_TRUE(encrypted) << c.name << ": " << encrypted.ErrorText();
    EXPECT_EQ(*encrypted, FromHex(c.cipher)) << c.name;
  }
}

TEST(CipherPrimitives, AesCbcRefusesLengthsItCannotTakeWithoutPadding) {
  const std::string key(16, 'k'), iv(16, 'i'), block(16, 'b');
  const struct { const char* name; std::string key, iv, data; } cases[] = {
      {"key of 15 bytes", std::string(15, 'k'), iv, block},
      {"key of 20 bytes", std::string(20, 'k'), iv, block},
      {"IV of 8 bytes", key, std::string(8, 'i'), block},
      {"part of a block", key, iv, std::string(17, 'b')},
  };
  for (const auto& c : cases) EXPECT_FALSE(EncryptAesCbc(c.key, c.iv, c.data)) << c.name;
  // Empty data is zero whole blocks, so it succeeds with an empty result instead of being refused.
  EXPECT_EQ(EncryptAesCbc(key, iv, "").Value(), "");
}

// Known answers of the whole text encryption and digest, as the openssl
// command and md5sum give them, so both systems' primitives are held to them.
TEST(CipherPrimitives, TextEncryptionAndDigestGiveTheKnownAnswers) {
  // The digest's 32 characters fill two blocks exactly, and the 44 Base64 characters below decode
  // to 32 bytes: full blocks get no extra padding block. The ten-character text further down is
  // filled up to one block of 16, and its two-character IV is taken although EncryptAesCbc refuses
  // one of eight bytes.
  const std::string digest = "b6d767d2f8ed5d21a44b0e5886680cb9";
  EXPECT_EQ(analytics::EncryptText(digest, "0123456789ABCDEF", "fedcba9876543210"),
            "M2TtxjcGAjqGkTBAI9O6NFeNoK9Gki3vmRwtrmynhUU=");
  EXPECT_EQ(analytics::EncryptText(digest, "0123456789ABCDEFGHIJKLMN", "fedcba9876543210"),
            "mWG6du9kmDYZQdOsXsjX++VjY/QYuCKaPeSClnN2YXA=");
  EXPECT_EQ(analytics::EncryptText("0123456789", "0123456789ABCDEF", "iv"), "FGiwMsrQ1kjpbbAiIAmVkg==");
  // "é" is digested as the one ANSI byte E9.
  EXPECT_EQ(analytics::MD5Hex("\xC3\xA9"), "3406877694691ddd1dfb0aca54681407");
}

}  // namespace
}  // namespace mi::platform
