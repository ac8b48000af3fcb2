/*
 * Checks which logo the installer shows and how a picture is placed in its box. The partner cases
 * write a made-up program file, pass it through the cobranding reader to the logo picture, and
 * compare the decoded pixels with the partner's or the built-in PNG. The window test applies the
 * same comparison to an unbranded window. The fitting test needs no window and looks at the alpha
 * just inside and outside the expected rectangle.
 */
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/statbmp.h>

#include <cstring>
#include <string>

#include "app/wx/logo_picture.h"
#include "platform/base64_text.h"
#include "cobranding/cobranding_block.h"
#include "gui_support.h"
#include "platform/resources.h"
#include "platform/wx/wx_picture.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace mi::test {
namespace {

const std::string kWelcomePng(*platform::FindResource("WELCOME"));

// Compares decoded pixels, not PNG bytes. The size and alpha checks must come first, because the
// comparisons after them read from both images as many bytes as the first one's size gives.
bool SamePixels(const wxBitmap& shown, const std::string& png) {
  if (!shown.IsOk()) return false;
  const wxImage a = shown.ConvertToImage();
  const wxImage b = platform::BitmapFromPng(png).ConvertToImage();
  if (a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha()) return false;
  // wxImage keeps colour as three bytes per pixel and alpha as a separate plane of one byte per
  // pixel, hence two comparisons.
  const size_t pixels = size_t(a.GetWidth()) * a.GetHeight();
  if (std::memcmp(a.GetData(), b.GetData(), pixels * 3) != 0) return false;
  return !a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), pixels) == 0;
}

// Lays out filler, marker, XML and the marker again, with the logo as base64; an empty logo leaves
// the about_logo element empty.
std::string ProgramWithBlock(const std::string& name, const std::string& id, const std::string& logo) {
  const std::string marker(cobranding::CobrandingMarker());
  return std::string(3000, 'P') + marker + "<cobranding><company_name>" + name + "</company_name><cobrand_id>" + id +
         "</cobrand_id><files><about_logo>" + platform::EncodeBase64(logo, 76) +
         "</about_logo></files></cobranding>" + marker;
}

TEST(LogoPicture, PartnerLogoOnlyWhenTheBlockHasOneThatDecodes) {
  const std::string partnerPng = ReadWholeFile(FixturesDir() + "/partner-logo.png");
  ASSERT_FALSE(partnerPng.empty());
  struct {
    const char* name;
    std::string file;
    const std::string& shows;
  } cases[] = {
      {"no block", std::string(3000, 'P'), kWelcomePng},
      {"block with a logo", ProgramWithBlock("Acme", "acme-7", partnerPng), partnerPng},
      {"block without an identifier", ProgramWithBlock("Acme", "", partnerPng), kWelcomePng},
      {"block with an empty logo", ProgramWithBlock("Acme", "acme-7", ""), kWelcomePng},
      {"logo that is no PNG", ProgramWithBlock("Acme", "acme-7", "GIF89a not a png"), kWelcomePng},
      {"logo cut short", ProgramWithBlock("Acme", "acme-7", partnerPng.substr(0, partnerPng.size() / 2)),
       kWelcomePng},
  };
  TScratchDir dir("logo");
  for (const auto& tc : cases) {
    // Each case reuses the same path, so its file must be written before the cobranding object for
    // it is made.
    WriteWholeFile(dir / "installer", tc.file);
    EXPECT_TRUE(SamePixels(app::LogoPicture(cobranding::TInstallerCobranding(dir / "installer")), tc.shows))
        << tc.name;
  }
}

// The test program carries no block: all three logo images show WELCOME,
// centred in the update page's larger box.
TEST_F(WizardTest, UnbrandedWindowShowsTheBuiltInLogoThreeTimes) {
  auto& f = Open();
  for (wxStaticBitmap* image : {f.iMainLogo, f.iLogoProgress})
    EXPECT_TRUE(SamePixels(image->GetBitmap(), kWelcomePng));
  const wxImage update = f.Image2->GetBitmap().ConvertToImage();
  ASSERT_EQ(update.GetSize(), wxSize(110, 110));
  // A 106-pixel logo centred in 110 leaves (110 - 106) / 2 = 2 pixels on each side, so (1, 1) lies
  // in the margin.
  EXPECT_TRUE(SamePixels(wxBitmap(update.GetSubImage(wxRect(2, 2, 106, 106))), kWelcomePng));
  EXPECT_EQ(update.GetAlpha(1, 1), 0) << "nothing drawn around it";
}

// A picture of any size stays inside its box in proportion, centred: the
// box's size, the picture's part opaque, the rest transparent.
TEST(BitmapFittedInBox, KeepsProportionsAndCentres) {
  // 200x60 shrinks by 106 / 200 = 0.53 to 106x32 and starts at y = (106 - 32) / 2 = 37; 40x20
  // already fits and is not enlarged.
  const struct {
    const char* what;
    wxSize picture, box;
    wxRect shown;
  } cases[] = {
      {"wide partner logo", {200, 60}, {106, 106}, {0, 37, 106, 32}},
      {"small partner logo", {40, 20}, {106, 106}, {33, 43, 40, 20}},
      {"promo picture", {500, 175}, {518, 175}, {9, 0, 500, 175}},
  };
  for (const auto& c : cases) {
    wxImage picture(c.picture);
    picture.SetRGB(wxRect(c.picture), 200, 0, 0);
    picture.InitAlpha();
    const wxImage shown = platform::BitmapFittedInBox(picture, c.box).ConvertToImage();
    ASSERT_EQ(shown.GetSize(), c.box) << c.what;
    ASSERT_TRUE(shown.HasAlpha()) << c.what;
    const wxRect& in = c.shown;
    EXPECT_EQ(shown.GetAlpha(in.x, in.y), 255) << c.what;
    EXPECT_EQ(shown.GetAlpha(in.GetRight(), in.GetBottom()), 255) << c.what;
    EXPECT_EQ(shown.GetRed(in.x + in.width / 2, in.y + in.height / 2), 200) << c.what;
    // Transparent just outside it, where the box goes on.
    if (in.x > 0) {
      EXPECT_EQ(shown.GetAlpha(in.x - 1, in.y), 0) << c.what;
    }
    if (in.y > 0) {
      EXPECT_EQ(shown.GetAlpha(in.x, in.y - 1), 0) << c.what;
      EXPECT_EQ(shown.GetAlpha(in.x, in.GetBottom() + 1), 0) << c.what;
    }
  }
}

}  // namespace
}  // namespace mi::test
