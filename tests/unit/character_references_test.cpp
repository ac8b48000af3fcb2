/*
 * Tests the decoding of character references in addresses: five names and decimal or hex numbers
 * are read in a single pass, and whatever does not form a valid reference stays character for
 * character.
 */
#include <gtest/gtest.h>

#include <string>

#include "promo/character_references.h"

namespace {

TEST(CharacterReferences, ReadsThoseAnAddressMayHoldAndLeavesTheRest) {
  // Names must be in small letters, while the hex mark may be x or X: X41 gives A. Refused numbers
  // are neither dropped nor replaced by U+FFFD. The long row of nines exceeds 32 bits, so a sum
  // that wrapped round could land in the valid range.
  struct {
    const char* name;
    std::string text, expected;
  } cases[] = {
      {"OpenX click-through", "http://a/ck.php?oaparams=2__bannerid=3&amp;oadest=http%3A%2F%2Fb",
       "http://a/ck.php?oaparams=2__bannerid=3&oadest=http%3A%2F%2Fb"},
      {"named", "&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
      {"decimal and hex", "a&#39;b&#x27;c&#X41;&#233;", "a'b'cA\xc3\xa9"},
      {"beyond the first plane", "&#x1F600;", "\xf0\x9f\x98\x80"},
      {"read once: a doubled entity keeps one", "&amp;amp;cb=9", "&amp;cb=9"},
      {"bare ampersand", "a=1&b=2", "a=1&b=2"},
      {"no semicolon", "&amp b&#39", "&amp b&#39"},
      {"unknown name", "&nbsp;&AMP;", "&nbsp;&AMP;"},
      {"no digits", "&#;&#x;", "&#;&#x;"},
      {"not a digit", "&#3a;&#xg1;", "&#3a;&#xg1;"},
      {"NUL", "&#0;&#x0;", "&#0;&#x0;"},
      {"surrogate", "&#xD800;", "&#xD800;"},
      {"beyond U+10FFFF", "&#x110000;&#99999999999999;", "&#x110000;&#99999999999999;"},
      {"a semicolon far off", "&amp" + std::string(40, 'x') + ";", "&amp" + std::string(40, 'x') + ";"},
      {"ampersand at the end", "a&", "a&"},
      {"empty", "", ""},
  };
  for (const auto& tc : cases) EXPECT_EQ(mi::promo::DecodeCharacterReferences(tc.text), tc.expected) << tc.name;
}

}  // namespace
