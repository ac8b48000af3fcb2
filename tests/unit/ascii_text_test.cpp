/*
 * Tests prefix comparison and lower-casing that treat A to Z alone as letters with two cases,
 * leaving other bytes as they are.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ascii_text.h"

namespace mi::platform {
namespace {

TEST(AsciiText, StartsWithNoCaseComparesAsciiLettersOnly) {
  const struct {
    // std::string lets a case hold a NUL: in the last one the comparison has to go past it to the
    // third byte.
    std::string text, prefix;
    bool starts;
  } cases[] = {
      {"HTTP/1.1 200 OK", "http/", true},
      {"Location: x", "LOCATION:", true},
      {"https", "https://", false},  // shorter than the prefix
      {"", "", true},
      {"\xC9t\xE9", "\xE9T", false},  // bytes beyond ASCII must match exactly
      {"\xC9t\xE9", "\xC9T", true},
      {std::string("a\0b", 3), std::string("A\0B", 3), true},
  };
  for (const auto& c : cases) EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
}

TEST(AsciiText, LowerAsciiLeavesOtherBytes) {
  EXPECT_EQ(LowerAscii("Proxy.EXAMPLE:8080"), "proxy.example:8080");
  EXPECT_EQ(LowerAscii("/UPDATE \xC9\xE9"), "/update \xC9\xE9");
}

}  // namespace
}  // namespace mi::platform
