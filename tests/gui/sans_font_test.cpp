#include <gtest/gtest.h>

#include <wx/settings.h>

#include "app/wx/sans_font.h"

namespace mi::test {
namespace {

// The quick search must land where wx's own bisection lands, for the heights
// the wizard uses and for sizes far from the desktop's.
TEST(SansFont, SameSizeAsWxPixelSizeSearch) {
  for (int pixels : {11, 23, 14, 18, 13, 4, 7, 40, 72, 23, 11}) {
    wxFont expected = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    expected.SetPixelSize(wxSize(0, pixels));
    EXPECT_EQ(app::SansFont(pixels).GetPointSize(), expected.GetPointSize()) << pixels << " px";
  }
}

TEST(SansFont, KeepsWeightAndUnderline) {
  const wxFont plain = app::SansFont(23);
  const wxFont bold = app::SansFont(23, true);
  const wxFont link = app::SansFont(13, false, true);
  EXPECT_EQ(bold.GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(bold.GetPointSize(), plain.GetPointSize());
  EXPECT_FALSE(bold.GetUnderlined());
  EXPECT_TRUE(link.GetUnderlined());
  EXPECT_EQ(link.GetWeight(), wxFONTWEIGHT_NORMAL);
}

// The window text's size as Windows gives it: characters 11 pixels high
// (8.25 pt at 96 DPI), whose cell with its leading is taller than 11.
TEST(SansFont, CharacterHeightIsTheFontsOwnSize) {
  const wxFont text = app::SansFont(11, false, false, true);
  EXPECT_DOUBLE_EQ(text.GetFractionalPointSize(), 8.25);
  EXPECT_GT(text.GetFractionalPointSize(), app::SansFont(11).GetFractionalPointSize());
  EXPECT_TRUE(app::SansFont(13, false, true, true).GetUnderlined());
}

}  // namespace
}  // namespace mi::test
