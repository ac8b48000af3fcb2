/*
 * Tests the agreement texts from the bottom up: replacement, markup conversion, decoding of file
 * bytes, the built-in resources, and then the path from web fetch to display. The stored texts
 * outlive a single test, so the fixture clears them before and after each one. Its site records
 * requests and can throw, and its display can throw once, which lets the tests provoke a fallback
 * to the built-in text and count the steps that led there.
 */
#include "app/core/agreement_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using mi::app::TAgreement;

struct TextCase {
  // Input and expected text are std::string because some inputs hold NUL bytes, which would end a
  // C string early.
  const char* name;
  std::string input;
  std::string expected;
};

TEST(ReplaceAll, ReplacesLeftToRightWithoutOverlapsOrRescans) {
  struct Case {
    const char *text, *oldPart, *newPart, *expected;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"aaa", "aa", "b", "ba"},            // no overlaps, from the left
      {"abc", "b", "bb", "abbc"},          // the new part is not scanned again
      {"Tag tag TAG", "tag", "x", "Tag x TAG"},  // letter case counts
      {"abc", "", "x", "abc"},             // an empty old part changes nothing
      {"", "a", "b", ""},
      {"abab", "ab", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mi::app::ReplaceAll(c.text, c.oldPart, c.newPart), c.expected)
        << c.text << " / " << c.oldPart;
  }
}

// In the paragraph case the opening tag becomes two CR LF pairs, the line-break tag together with
// its following space becomes one, and the closing tag disappears. Matching is by exact
// characters, so other spellings of a tag pass through unchanged.
TEST(AgreementMarkup, ConvertsOnlyTheThreeTagsInTheirOrder) {
  const TextCase cases[] = {
      {"line-break tag with its space", "one<br/> two", "one\r\ntwo"},
      {"line-break tag without its space stays", "one<br/>two", "one<br/>two"},
      {"line-break tag in capitals stays", "one<BR/> two", "one<BR/> two"},
      {"line-break tag with a space before the slash stays", "one<br /> two", "one<br /> two"},
      {"paragraph around a line break", "<p>one<br/> two</p>", "\r\n\r\none\r\ntwo"},
      {"other markup stays", "<b>bold</b> &amp; <a href=\"x\">link</a>",
       "<b>bold</b> &amp; <a href=\"x\">link</a>"},
      // The line breaks go first: a tag that only forms once "</p>" is removed
      // stays as it is.
      {"conversions run in order", "<br/</p>> x", "<br/> x"},
      {"capital paragraph tags stay", "<P>x</P>", "<P>x</P>"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(mi::app::ConvertAgreementMarkup(c.input), c.expected) << c.name;
  }
}

// The byte-order mark selects the decoding and is itself dropped; without one the bytes count as
// Windows-1252, where 0x80 is the euro sign and the unassigned 0x81 passes as U+0081. CR LF, LF
// and a lone CR each become one CR LF, and a missing last break is added, except that empty input
// stays empty.
TEST(TextFromFileBytes, DecodesByByteOrderMarkAndEndsEveryLineWithCrLf) {
  const TextCase cases[] = {
      {"plain ASCII with CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"LF, lone CR and a missing last break", "a\nb\rc", "a\r\nb\r\nc\r\n"},
      {"empty lines are kept", "a\n\n\nb\n", "a\r\n\r\n\r\nb\r\n"},
      {"nothing gives nothing", "", ""},
      {"Windows-1252 without a mark", "\x80 \x93x\x94 caf\xE9 \x81",
       "\u20AC \u201Cx\u201D caf\u00E9 \u0081\r\n"},
      {"UTF-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\u00E9\r\n"},
      {"UTF-16 little-endian mark", std::string("\xFF\xFE" "a\0\xAC\x20\n\0", 8),
       "a\u20AC\r\n"},
      {"UTF-16 big-endian mark", std::string("\xFE\xFF\0a\x20\xAC", 6), "a\u20AC\r\n"},
      {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\U0001F600\r\n"},
      {"UTF-16 unpaired surrogate and odd last byte",
       std::string("\xFF\xFE\x3D\xD8" "a\0" "b", 7), "\uFFFDa\r\n"},
  };
  // Worked UTF-16 cases: the little-endian bytes 3D D8 00 DE are the units D83D DE00, which pair
  // up to U+1F600. With the letter a after D83D instead, the lone half becomes U+FFFD, and the
  // single byte left at the end is dropped.
  for (const TextCase& c : cases) {
    EXPECT_EQ(mi::app::TextFromFileBytes(c.input), c.expected) << c.name;
  }
}

TEST(LoadTextResource, GivesTheBuiltInAgreementsWithTitleLineAndCrLfLines) {
  struct Case {
    const char *name, *title;
  };
  // The second name is in small letters on purpose: resources are found whatever the letter case.
  for (Case c : {Case{"LicenseAgreement", "License Agreement"},
                 Case{"servicelevelagreement", "Service Level Agreement"}}) {
    std::string text = mi::app::LoadTextResource(c.name);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(text.rfind(std::string(c.title) + "\r\n\r\n", 0), 0u) << c.name;
    EXPECT_GT(text.size(), 8000u) << c.name;
    // With the CR LF pairs taken out, a CR or LF that remains must have stood alone.
    EXPECT_EQ(mi::app::ReplaceAll(text, "\r\n", "").find_first_of("\r\n"), std::string::npos)
        << c.name << ": every line break is CR LF";
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.name;
  }
  EXPECT_THROW(mi::app::LoadTextResource("NoSuchAgreement"), mi::app::EResourceNotFound);
}

// The stored-text logic with a fetch that records its calls.
class StoredAgreementText : public ::testing::Test {
 protected:
  // Without this reset a text stored by an earlier test would be shown and the expected request
  // would not be made.
  void SetUp() override { mi::app::ResetStoredAgreementTexts(); }
  void TearDown() override { mi::app::ResetStoredAgreementTexts(); }

  // The fetch captures this, so the returned site must not outlive the fixture. A request is
  // recorded before the throw, which makes failed fetches count as well.
  mi::app::TAgreementSite Site() {
    return {"https://site.test/", [this](const std::string& url, const std::string& inData) {
              requests.push_back(url + "?" + inData);
              if (fetchThrows) throw std::runtime_error("fetch failed");
              return reply;
            }};
  }

  // Shows the agreement once; returns the caption and text shown last.
  std::pair<std::string, std::string> Show(TAgreement which) {
    std::pair<std::string, std::string> shown;
    // The counter goes up before the possible throw and the text is saved after it: a failed
    // attempt is counted but leaves no trace in the returned pair. The throw flag clears itself,
    // so the fallback attempt that follows gets through.
    mi::app::ShowAgreementText(which, Site(), [&](const std::string& caption, const std::string& text) {
      ++shows;
      if (showThrowsOnce) {
        showThrowsOnce = false;
        throw std::runtime_error("cannot show");
      }
      shown = {caption, text};
    });
    return shown;
  }

  std::string reply;
  bool fetchThrows = false;
  bool showThrowsOnce = false;
  int shows = 0;
  std::vector<std::string> requests;
};

TEST_F(StoredAgreementText, FirstShowFetchesTheWebTextAndLaterShowsKeepIt) {
  reply = "  <p>Web terms</p>\r\n";
  auto first = Show(TAgreement::License);
  EXPECT_EQ(first.first, "License Agreement");
  EXPECT_EQ(first.second, "  <p>Web terms</p>\r\n") << "stored as it came";
  // A second fetch would bring this new reply to light; the old text and the single request show
  // there was none.
  reply = "changed";
  EXPECT_EQ(Show(TAgreement::License).second, "  <p>Web terms</p>\r\n");
  EXPECT_EQ(requests, std::vector<std::string>{"https://site.test/?req=license&id=121"});
}

TEST_F(StoredAgreementText, EmptyOrBlankReplyGivesTheBuiltInTextAndTheWebIsNotAskedAgain) {
  for (std::string blank : {"", " \r\n\t\n  "}) {
    // The pass before has stored the built-in text, so each blank reply needs a fresh start to be
    // fetched at all.
    mi::app::ResetStoredAgreementTexts();
    requests.clear();
    reply = blank;
    std::string builtIn = mi::app::LoadTextResource("ServiceLevelAgreement");
    EXPECT_EQ(Show(TAgreement::ServiceLevel).second, builtIn);
    // Usable text is now on offer, yet the built-in text stays, because a blank reply settles the
    // choice until the next reset.
    reply = "web text now";
    auto again = Show(TAgreement::ServiceLevel);
    EXPECT_EQ(again.first, "Service Level Agreement");
    EXPECT_EQ(again.second, builtIn);
    EXPECT_EQ(requests, std::vector<std::string>{"https://site.test/?req=license&id=163"});
  }
}

TEST_F(StoredAgreementText, TheTwoAgreementsKeepSeparateTexts) {
  reply = "license from the web";
  EXPECT_EQ(Show(TAgreement::License).second, "license from the web");
  ASSERT_EQ(requests.size(), 1u) << "fetching one does not fetch the other";
  reply = "service level from the web";
  EXPECT_EQ(Show(TAgreement::ServiceLevel).second, "service level from the web");
  // Showing the license again after the other agreement proves that the second fetch did not
  // overwrite it; the request list stays at two.
  EXPECT_EQ(Show(TAgreement::License).second, "license from the web");
  EXPECT_EQ(requests, (std::vector<std::string>{"https://site.test/?req=license&id=121",
                                                "https://site.test/?req=license&id=163"}));
}

TEST_F(StoredAgreementText, AFailureOnTheWayShowsTheBuiltInTextOnce) {
  const std::string builtIn = mi::app::LoadTextResource("LicenseAgreement");

  // A failed show falls back to the built-in text; the web text stays stored.
  reply = "web text";
  showThrowsOnce = true;
  EXPECT_EQ(Show(TAgreement::License).second, builtIn);
  // Two attempts: the web text, whose display throws, and then the built-in text.
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(Show(TAgreement::License).second, "web text");
  EXPECT_EQ(requests.size(), 1u);

  // A throwing fetch stores nothing, so the next show asks the web again.
  fetchThrows = true;
  EXPECT_EQ(Show(TAgreement::ServiceLevel).second,
            mi::app::LoadTextResource("ServiceLevelAgreement"));
  fetchThrows = false;
  reply = "service level from the web";
  EXPECT_EQ(Show(TAgreement::ServiceLevel).second, "service level from the web");
  // One request for the license and two for the service level, the first of which threw.
  EXPECT_EQ(requests.size(), 3u);
}

}  // namespace
