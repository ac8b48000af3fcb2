/*
 * Tests how a warning is cut and broken to fit a dialog: at most 12 lines, 600 characters, and 80
 * characters in a run without a blank, with "..." added after a cut. A table covers the limits
 * from both sides, and a second test feeds in very long texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/warning_text.h"

namespace {

using mi::app::WarningDialogText;

std::string Lines(int count, const std::string& line) {
  std::string text;
  // Breaks go only between the copies, so Lines(13, "") is 12 bare line breaks.
  for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + line;
  return text;
}

TEST(WarningText, ShortTextsShowWholeLongOnesAreCut) {
  const std::string hint = "If you are using some antivirus program try to turn it off.\r\nNot Found";
  const std::string run80(80, 'x');
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"", ""},
      {hint, hint},
      {"Service is down", "Service is down"},
      {Lines(12, "line"), Lines(12, "line")},
      {Lines(13, "line"), Lines(12, "line") + "..."},
      {run80, run80},
      // A run without a blank is broken, so the dialog keeps its width.
      {run80 + "yz", run80 + "\nyz"},
      {std::string(600, ' '), std::string(600, ' ')},
      {std::string(601, ' '), std::string(600, ' ') + "..."},
      // Characters, not bytes, and never half of one.
      {std::string(300, ' ') + std::string(150, ' ') + "\xC3\xA9\xC3\xA9", std::string(450, ' ') + "\xC3\xA9\xC3\xA9"},
      // A broken sequence is one byte each: the line breaks after it still count.
      {"\xE4" + Lines(13, ""), "\xE4" + Lines(12, "") + "..."},
      {"\xF0\x9F\n" + std::string(90, 'x'), "\xF0\x9F\n" + std::string(80, 'x') + "\n" + std::string(10, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(WarningDialogText(c.text), c.shown) << c.text.substr(0, 40);
}

TEST(WarningText, AMegabyteOfJunkBecomesAReadableText) {
  std::string junk(1 << 20, 'q');
  const std::string shown = WarningDialogText(junk);
  // Room for 600 characters, one break for each of 12 lines, and the three dots.
  EXPECT_LE(shown.size(), 600u + 12u + 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  std::size_t longest = 0, run = 0;
  // run counts the characters since the last line break and is updated inside the call to max.
  for (char c : shown) longest = std::max(longest, run = c == '\n' ? 0 : run + 1);
  EXPECT_LE(longest, 80u);

  std::string accents;
  for (int i = 0; i < 700; ++i) accents += "\xC3\xA9 ";
  const std::string cut = WarningDialogText(accents);
  // Each pair is two characters in three bytes, so 600 characters are 300 pairs or 900 bytes.
  EXPECT_EQ(cut, accents.substr(0, 300 * 3) + "...");
}

}  // namespace
