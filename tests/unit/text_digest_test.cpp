/*
 * Pins the exact output of three conversions: UTF-8 to Windows-1252 bytes, the MD5 of those bytes
 * as hex, and a file system id as eight hex digits. The digest depends on the first conversion, so
 * a changed mapping of accented letters alters digests as well.
 */
#include <gtest/gtest.h>

#include "analytics/md5_hex.h"
#include "platform/ansi_code_page.h"
#include "platform/linux/volume_serial.h"

namespace mi {
namespace {

TEST(Utf8ToAnsi, EncodesWindows1252AndReplacesTheRest) {
  const struct { std::string in, want; } cases[] = {
      {"plain ascii", "plain ascii"},
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC 5", "\x80 5"},            // euro sign
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
      {"\xD0\x96", "?"},                        // Cyrillic Zhe has no form
      {"\xF0\x9F\x98\x80", "?"},                // one character outside the basic plane
      {"\xC3", "?"},                            // truncated sequence
      {"\xC0\xAF", "??"},                       // overlong form
  };
  // A valid character without a form costs one '?' however many bytes it has, while the overlong
  // pair C0 AF costs one for each byte.
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToAnsi(c.in), c.want) << c.in;
}

TEST(Utf8ToAnsi, RoundTripsEveryAnsiByte) {
  std::string all;
  // This includes bytes such as 0x81 that Windows-1252 leaves unassigned; they must survive the
  // round trip too.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(platform::Utf8ToAnsi(platform::AnsiToUtf8(all)), all);
}

TEST(MD5Hex, DigestsTheAnsiBytes) {
  EXPECT_EQ(analytics::MD5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(analytics::MD5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // "é" is digested as the one byte E9, not its two UTF-8 bytes.
  EXPECT_EQ(analytics::MD5Hex("\xC3\xA9"), analytics::MD5Hex(platform::AnsiToUtf8("\xE9")));
  EXPECT_EQ(analytics::MD5Hex("\xC3\xA9"), "3406877694691ddd1dfb0aca54681407");
}

TEST(VolumeSerial, FoldsTheFileSystemIdIntoEightUpperHexDigits) {
  EXPECT_EQ(platform::VolumeSerialText(0), "00000000");
  EXPECT_EQ(platform::VolumeSerialText(0x1234ABCDull), "1234ABCD");
  // The halves are combined by exclusive or: 1 ^ 1 is 0, where a sum would give 2.
  EXPECT_EQ(platform::VolumeSerialText(0x0000000100000001ull), "00000000");
  EXPECT_EQ(platform::VolumeSerialText(0xFFFF0000000000FFull), "FFFF00FF");
  // The real value depends on the machine, so only its length and its repeatability are checked.
  const std::string serial = platform::GetSystemVolumeSerial();
  EXPECT_EQ(serial.size(), 8u);
  EXPECT_EQ(serial, platform::GetSystemVolumeSerial());
}

}  // namespace
}  // namespace mi
