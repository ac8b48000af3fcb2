#include <gtest/gtest.h>

#include <string>

#include "promo/extract_between.h"

namespace {

using mi::promo::ExtractBetween;

TEST(ExtractBetween, CutsAsTheAdPageIsRead) {
  struct {
    const char* name;
    std::string text, start, end, expected;
  } cases[] = {
      {"between the markers", "x<a href='http://a/b' t='1'>", "<a href='", "'", "http://a/b"},
      {"the first start marker counts", "<i src='1'><i src='2'>", "<i src='", "'", "1"},
      // The end marker is looked for from one past From: an empty value
      // runs on to the next apostrophe, if there is one.
      {"empty value, apostrophe after", "<a href=''x'>", "<a href='", "'", "'x"},
      {"empty value", "<a href=''>", "<a href='", "'", ""},
      {"no end marker", "<a href='abc", "<a href='", "'", ""},
      {"start marker at the very end", "abc<a href='", "<a href='", "'", ""},
      // A missing start marker counts as found at 0: the copy starts at the
      // marker's length.
      {"no start marker", "abcdefghijklmnop'q", "<a href='", "'", "ijklmnop"},
      {"no start marker, end before From", "abcdefg'hijklmnop'", "<a href='", "'", "hijklmnop"},
      {"no start marker, no end", "abcdefghijklmnop", "<a href='", "'", ""},
      {"empty text", "", "<a href='", "'", ""},
      {"empty end marker: to the end", "key=value", "key=", "", "value"},
      {"empty start marker: from the start", "abc'def", "", "'", "abc"},
      // Positions count characters, not bytes.
      {"characters before the value", "\xc3\xa9\xc3\xa9<a href='\xc3\xbc.png'>", "<a href='", "'",
       "\xc3\xbc.png"},
      {"characters, no start marker", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9X'",
       "<a href='", "'", "\xc3\xa9X"},
  };
  for (const auto& tc : cases) EXPECT_EQ(ExtractBetween(tc.text, tc.start, tc.end), tc.expected) << tc.name;
}

}  // namespace
