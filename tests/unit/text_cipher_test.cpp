/*
 * Compares the in-process AES-CBC encryption with the output of the openssl command, so the
 * expected ciphertexts are computed at run time and not stored here. The padding helper is tested
 * first on its own, because the later tests use it to build the expected bytes of the built-in key
 * and IV. Each comparison writes the padded plaintext to a scratch folder, runs the command there
 * and reads its Base64 back, so openssl must be installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/text_cipher.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "platform/process.h"

namespace mi::analytics {
namespace {

using test::ReadWholeFile;
using test::TScratchDir;
using test::WriteWholeFile;

// Built by count, since a plain literal would end at its first NUL.
std::string Nuls(std::size_t n) { return std::string(n, '\0'); }

TEST(ZeroPad, ExtendsToTheNextMultipleWithNuls) {
  const std::string hardwareId = "0123456789abcdef0123456789abcdef";
  const struct { std::string text; std::size_t n; std::string want; } cases[] = {
      {"", 16, Nuls(16)},
      {"0123456789", 16, "0123456789" + Nuls(6)},
      {"0123456789abcdef", 16, "0123456789abcdef"},  // a 16-character IV stays
      {hardwareId, 32, hardwareId},                   // a hardware id as key stays
      {hardwareId, 16, hardwareId},
      {"0123456789abcdef0", 16, "0123456789abcdef0" + Nuls(15)},
      {"12345678", 32, "12345678" + Nuls(24)},
  };
  // The length grows to the next multiple of n: 17 characters with n = 16 become 32, hence 15
  // NULs. An empty text becomes one full block, yet a text that already fits gains nothing.
  for (const auto& c : cases) EXPECT_EQ(ZeroPad(c.text, c.n), c.want) << c.text.size() << " / " << c.n;
}

std::string Hex(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give an index of 0 to 15 after the shift and not a
  // negative one.
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

// The same encryption by the openssl command, given the key size and bytes.
std::string OpensslEncrypt(const TScratchDir& dir, const std::string& plain, int bits, const std::string& key,
                           const std::string& iv) {
  WriteWholeFile(dir / "plain", plain);
  // With -nopad the plaintext must already be a multiple of 16 bytes. -K and -iv take raw hex, so
  // no key is derived from a password, and -a -A gives Base64 on a single line.
  const std::vector<std::string> command = {"openssl", "enc", "-aes-" + std::to_string(bits) + "-cbc", "-nopad",
                                            "-a", "-A", "-K", Hex(key), "-iv", Hex(iv),
                                            "-in", dir / "plain", "-out", dir / "cipher"};
  const auto run = platform::RunProcessAndWait(command);
  EXPECT_TRUE(run) << run.ErrorText();
  // The -1 stands both for a failed run and for one without an exit code, so neither is
  // dereferenced.
  EXPECT_EQ(run && *run ? **run : -1, 0) << "openssl enc -aes-" << bits << "-cbc";
  return ReadWholeFile(dir / "cipher");
}

TEST(EncryptText, MatchesTheOpensslCommandForEveryKeyLength) {
  TScratchDir dir{"cipher"};
  const std::string digest = "b6d767d2f8ed5d21a44b0e5886680cb9";
  const std::string iv = "fedcba9876543210";
  const std::string builtinKey = BuiltinKey();
  // The same steps as in the table below: up to 16 bytes is AES-128, up to 24 is AES-192, anything
  // longer is AES-256.
  const int builtinBits = builtinKey.size() <= 16 ? 128 : builtinKey.size() <= 24 ? 192 : 256;
  const struct { const char* name; std::string key; int bits; std::string keyBytes; } cases[] = {
      {"16 bytes", "0123456789ABCDEF", 128, "0123456789ABCDEF"},
      {"17 bytes", "0123456789ABCDEFG", 192, "0123456789ABCDEFG" + Nuls(7)},
      {"24 bytes", "0123456789ABCDEFGHIJKLMN", 192, "0123456789ABCDEFGHIJKLMN"},
      {"25 bytes", "0123456789ABCDEFGHIJKLMNO", 256, "0123456789ABCDEFGHIJKLMNO" + Nuls(7)},
      {"32 bytes, a hardware id", digest, 256, digest},
      {"5 bytes", "short", 128, "short" + Nuls(11)},
      {"40 bytes", std::string(40, 'k'), 256, std::string(32, 'k')},
      {"blank", " \t ", builtinBits, ZeroPad(builtinKey, 32).substr(0, builtinBits / 8)},
      {"empty", "", builtinBits, ZeroPad(builtinKey, 32).substr(0, builtinBits / 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is 32 bytes, exactly two blocks, so data padding plays no part and only the key
    // handling differs between cases.
    EXPECT_EQ(EncryptText(digest, c.key, iv), OpensslEncrypt(dir, digest, c.bits, c.keyBytes, iv));
  }
}

TEST(EncryptText, PadsDataAndIvWithZerosAndFallsBackToTheBuiltinIv) {
  TScratchDir dir{"cipher"};
  const std::string key = "0123456789ABCDEF";
  // An empty text is one block of zero bytes.
  EXPECT_EQ(EncryptText("", key, "iv"), OpensslEncrypt(dir, Nuls(16), 128, key, "iv" + Nuls(14)));
  EXPECT_EQ(EncryptText("0123456789", key, "iv"), OpensslEncrypt(dir, "0123456789" + Nuls(6), 128, key, "iv" + Nuls(14)));
  EXPECT_EQ(EncryptText("0123456789", key, ""),
            OpensslEncrypt(dir, "0123456789" + Nuls(6), 128, key, ZeroPad(BuiltinIv(), 16).substr(0, 16)));
  // 32 hex digits are two blocks: 44 Base64 characters.
  EXPECT_EQ(EncryptText("b6d767d2f8ed5d21a44b0e5886680cb9", key, "").size(), 44u);
}

}  // namespace
}  // namespace mi::analytics
