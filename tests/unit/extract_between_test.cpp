#include <gtest/gtest.h>

#include <string>

#include "promo/ad_zone_page.h"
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

TEST(AdZonePage, CutsTheThreeAddresses) {
  struct {
    const char* name;
    std::string page, click, banner, beacon;
  } cases[] = {
      {"link, banner, beacon",
       "<a href='http://c/?a=1&amp;b=2'><img src='http://b/1.png'></a><img src='http://v/?x=1&amp;y=2'>",
       "http://c/?a=1&b=2", "http://b/1.png", "http://v/?x=1&y=2"},
      // The banner's address as written marks where the beacon is looked for.
      {"references in every address", "<a href='c?a&#38;b'><img src='b?x&amp;y'><img src='b?x&amp;y&lt;'>",
       "c?a&b", "b?x&y", "b?x&y<"},
      {"no second picture", "<a href='c'><img src='b' alt=''></a>", "c", "b", ""},
      {"no markers: nothing", "abcdefghijklmnop'q'r'", "", "", ""},
      // The beacon is looked for after the first place the banner's text
      // stands, here inside the link.
      {"banner text earlier in the page", "<a href='xb'><img src='b'><img src='v'>", "xb", "b", "b"},
      {"malformed bytes read as U+FFFD", "<a href='\xff'><img src='\xc3\xa9'>", "\xef\xbf\xbd", "\xc3\xa9", ""},
  };
  for (const auto& tc : cases) {
    const auto page = mi::promo::ParseAdZonePage(tc.page);
    EXPECT_EQ(page.clickUrl, tc.click) << tc.name;
    EXPECT_EQ(page.bannerUrl, tc.banner) << tc.name;
    EXPECT_EQ(page.beaconUrl, tc.beacon) << tc.name;
  }
}

}  // namespace
