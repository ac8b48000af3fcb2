/*
 * Tests a streaming SHA-256 that can still give the digest of a prefix of what it was fed,
 * provided the prefix ends within the last bytes it holds back, and the reading of the available
 * memory from the system's text. The reference for each prefix is a one-shot digest of the same
 * bytes. Contents and chunk sizes come from a generator with a fixed seed, so a failing case can
 * be run again.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "platform/linux/available_memory.h"
#include "platform/linux/trailing_digest.h"

namespace {

using mi::platform::TTrailingDigest;

std::string Hex(const unsigned char* bytes, unsigned int size) {
  static const char* kDigits = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) hex += {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
  return hex;
}

std::string OneShot(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr), 1);
  return Hex(digest, size);
}

// "" when the digest cannot give the state over contentSize bytes.
std::string Streamed(const TTrailingDigest& digest, std::uint64_t contentSize) {
  const auto state = digest.StateOver(contentSize);
  if (!state) return "";
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // Finishing uses up the state, yet the test asks one digest for several ends, so StateOver must
  // hand out a state that can be finished without disturbing the digest.
  EXPECT_EQ(EVP_DigestFinal_ex(state.get(), value, &size), 1);
  return Hex(value, size);
}

// Fed in random chunks, the digest of any content end it still holds is the
// one-shot digest of that prefix; an end it has hashed past gives none.
TEST(TrailingDigest, AgreesWithTheOneShotDigestOverRandomChunkings) {
  constexpr std::size_t kHeld = 100;
  const struct {
    std::size_t fileSize;
    std::size_t maxChunk;
  } cases[] = {
      {0, 1},          {1, 1},          {kHeld - 1, 7},   {kHeld, 1},        {kHeld, kHeld},
      {kHeld + 1, 1},  {kHeld + 1, 500}, {2 * kHeld, 99}, {2 * kHeld, 101}, {5000, 1},
      {5000, 64},      {5000, 5000},     {5000, 250},     {70000, 16384},
  };
  std::mt19937 random(22);
  for (const auto& c : cases) {
    std::string file(c.fileSize, '\0');
    for (auto& byte : file) byte = static_cast<char>(random());
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(testing::Message() << c.fileSize << " bytes in chunks up to " << c.maxChunk << ", round " << round);
      TTrailingDigest digest(kHeld);
      std::size_t at = 0;
      while (at < file.size()) {
        // Zero is in the range, so empty updates are covered too; they leave the position
        // unchanged.
        const std::size_t chunk = std::uniform_int_distribution<std::size_t>(0, c.maxChunk)(random);
        digest.Update(std::string_view(file).substr(at, chunk));
        // substr cuts a chunk that passes the end, and the position advances by the same shortened
        // length.
        at += std::min(chunk, file.size() - at);
      }
      ASSERT_EQ(digest.Size(), file.size());
      // The bytes already beyond recall: of 5000 with 100 held, the first 4900, so 4900 is the
      // earliest end that still works and 4899 gives none.
      const std::size_t hashed = file.size() > kHeld ? file.size() - kHeld : 0;
      for (const std::size_t end : {hashed, hashed + 1, hashed + kHeld / 2, file.size()}) {
        // Small files do not reach every end: with one byte, the end at 50 is skipped.
        if (end > file.size()) continue;
        EXPECT_EQ(Streamed(digest, end), OneShot(std::string_view(file).substr(0, end))) << "end " << end;
      }
      if (hashed > 0) {
        EXPECT_EQ(Streamed(digest, hashed - 1), "");
      }
      EXPECT_EQ(Streamed(digest, file.size() + 1), "");
    }
  }
}

// A new attempt forgets the earlier one's bytes.
TEST(TrailingDigest, ResetStartsAfresh) {
  TTrailingDigest digest(10);
  // Far more than the 10 bytes held, so Reset has to clear both the running hash and the held
  // tail.
  digest.Update(std::string(1000, 'a'));
  digest.Reset();
  digest.Update("fresh bytes");
  EXPECT_EQ(digest.Size(), 11u);
  // Of the 11 new bytes at most one has left the held tail, so an end at 5 is still available.
  EXPECT_EQ(Streamed(digest, 5), OneShot("fresh"));
  EXPECT_EQ(Streamed(digest, 11), OneShot("fresh bytes"));
}

TEST(AvailableMemory, ReadsMemAvailableOnly) {
  // No value is kept apart from zero: a missing line, another unit, a missing number or one too
  // large for 64 bits gives nullopt, while "0 kB" gives 0.
  const struct {
    const char* text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"MemTotal:       16000 kB\nMemFree:          900 kB\nMemAvailable:    2048 kB\n", 2048u * 1024},
      {"MemAvailable: 0 kB\n", 0u},
      {"MemTotal:       16000 kB\nMemFree:          900 kB\n", std::nullopt},
      {"MemAvailable:    12 MB\n", std::nullopt},
      {"MemAvailable:\n", std::nullopt},
      {"MemAvailable: 99999999999999999999 kB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mi::platform::ParseAvailableMemory(c.text), c.bytes) << c.text;
  EXPECT_GT(mi::platform::AvailableMemory().value_or(0), 0u);
}

}  // namespace
