#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/statbmp.h>

#include <cstring>
#include <string>

#include "app/logo_picture.h"
#include "platform/base64_text.h"
#include "cobranding/cobranding_block.h"
#include "gui_support.h"
#include "platform/resources.h"
#include "platform/wx/wx_picture.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "mi/test_paths.h"

namespace mi::test {
namespace {

const std::string kPartnerPng = ReadWholeFile(MI_FIXTURES_DIR "/partner-logo.png");
const std::string kWelcomePng(*platform::FindResource("WELCOME"));

bool SamePixels(const wxBitmap& shown, const std::string& png) {
  if (!shown.IsOk()) return false;
  const wxImage a = shown.ConvertToImage();
  const wxImage b = platform::BitmapFromPng(png).ConvertToImage();
  if (a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha()) return false;
  const size_t pixels = size_t(a.GetWidth()) * a.GetHeight();
  if (std::memcmp(a.GetData(), b.GetData(), pixels * 3) != 0) return false;
  return !a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), pixels) == 0;
}

std::string ProgramWithBlock(const std::string& name, const std::string& id, const std::string& logo) {
  const std::string marker(cobranding::CobrandingMarker());
  return std::string(3000, 'P') + marker + "<cobranding><company_name>" + name + "</company_name><cobrand_id>" + id +
         "</cobrand_id><files><about_logo>" + platform::EncodeBase64(logo, 76) +
         "</about_logo></files></cobranding>" + marker;
}

TEST(LogoPicture, PartnerLogoOnlyWhenTheBlockHasOneThatDecodes) {
  ASSERT_FALSE(kPartnerPng.empty());
  struct {
    const char* name;
    std::string file;
    const std::string& shows;
  } cases[] = {
      {"no block", std::string(3000, 'P'), kWelcomePng},
      {"block with a logo", ProgramWithBlock("Acme", "acme-7", kPartnerPng), kPartnerPng},
      {"block without an identifier", ProgramWithBlock("Acme", "", kPartnerPng), kWelcomePng},
      {"block with an empty logo", ProgramWithBlock("Acme", "acme-7", ""), kWelcomePng},
      {"logo that is no PNG", ProgramWithBlock("Acme", "acme-7", "GIF89a not a png"), kWelcomePng},
      {"logo cut short", ProgramWithBlock("Acme", "acme-7", kPartnerPng.substr(0, kPartnerPng.size() / 2)),
       kWelcomePng},
  };
  TScratchDir dir("logo");
  for (const auto& tc : cases) {
    WriteWholeFile(dir / "installer", tc.file);
    EXPECT_TRUE(SamePixels(app::LogoPicture(cobranding::TInstallerCobranding(dir / "installer")), tc.shows))
        << tc.name;
  }
}

// The test program carries no block: all three logo images show WELCOME.
TEST_F(WizardTest, UnbrandedWindowShowsTheBuiltInLogoThreeTimes) {
  auto& f = Open();
  for (wxStaticBitmap* image : {f.iMainLogo, f.iLogoProgress, f.Image2})
    EXPECT_TRUE(SamePixels(image->GetBitmap(), kWelcomePng));
}

}  // namespace
}  // namespace mi::test
