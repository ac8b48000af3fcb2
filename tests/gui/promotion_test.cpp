// The promotion rotation on a real window, driven through its timer handler;
// the ads come from an ad server on loopback.
#include <wx/image.h>
#include <wx/simplebook.h>
#include <wx/statbmp.h>

#include <cstring>

#include "gui_support.h"
#include "net/ad_server.h"
#include "platform/resources.h"
#include "platform/wx/wx_picture.h"
#include "promo/promotion.h"

namespace mi::test {
namespace {

// The zone address is a static of TObservedForm and outlives a test, so a test sets it before
// opening its window and TearDown puts back the saved one. The server is a member of the fixture,
// so it still runs while TearDown does.
class PromotionTest : public WizardTest {
 protected:
  void TearDown() override {
    WizardTest::TearDown();
    TObservedForm::nextAdZoneUrl = kNoAdServer;
  }

  // A window whose ads come from the test's ad server, once they are in.
  TObservedForm& OpenWithAds(const std::string& zonePage) {
    server_.SetZonePage(zonePage);
    TObservedForm::nextAdZoneUrl = server_.ZoneUrl();
    auto& f = Open();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; a test that indexes the ads checks the count again.
    EXPECT_TRUE(SettleUntil([&] { return f.AddsDownloader().Adds().size() == 10; }));
    return f;
  }

  // The number of the promo picture on show, at its own size and centred in
  // the control's box; 0 for none of them.
  static int ShownPromo(TObservedForm& f) {
    // A 500-pixel picture centred in 518 has (518 - 500) / 2 = 9 pixels on either side; the
    // margins are cut off before the comparison, which looks at colour only and ignores alpha.
    const wxImage box = f.PromoImage->GetBitmap().ConvertToImage();
    if (box.GetSize() != wxSize(518, 175)) return 0;
    const wxImage shown = box.GetSubImage(wxRect(9, 0, 500, 175));
    for (int k = 1; k <= 10; ++k) {
      auto picture = platform::DecodePng(*platform::FindResource("PROMO_" + std::to_string(k)));
      const wxImage promo = platform::ImageFromPicture(*picture);
      if (shown.GetSize() == promo.GetSize() &&
          std::memcmp(shown.GetData(), promo.GetData(), size_t(promo.GetWidth()) * promo.GetHeight() * 3) == 0)
        return k;
    }
    return 0;
  }

  // The colour in the middle of the ad on show, 0xRRGGBB.
  static std::uint32_t ShownAdColour(TObservedForm& f) {
    const wxImage shown = f.imgOnlineAdds->GetBitmap().ConvertToImage();
    const int x = shown.GetWidth() / 2, y = shown.GetHeight() / 2;
    return (shown.GetRed(x, y) << 16) | (shown.GetGreen(x, y) << 8) | shown.GetBlue(x, y);
  }

  // Initialized when the fixture is constructed, before the test body can change the address, so
  // it holds the value to restore.
  const std::string kNoAdServer = TObservedForm::nextAdZoneUrl;
  TAdServer server_;
};

TEST_F(PromotionTest, PromosGoInOrderAndWrapAndANewStartResumesWithTheSecond) {
  auto& f = Open();
  f.StartPromotion();
  EXPECT_NE(f.Promotion().RunningInterval(), 0);
  EXPECT_EQ(f.Promotion().RunningInterval(), 1) << "the first step comes at once";

  std::vector<int> shown;
  // Ten pictures and one step more, so that the last step shows the wrap from 10 back to 1.
  for (int step = 0; step < 11; ++step) {
    f.timerPromoTimer();
    EXPECT_EQ(f.Promotion().RunningInterval(), 10000);
    EXPECT_EQ(f.ActiveTopPage(), f.tsPromo);
    shown.push_back(ShownPromo(f));
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
  EXPECT_EQ(f.pcTop->GetSize().y, 185);
  EXPECT_EQ(f.PromoImage->GetRect(), wxRect(1, 0, 518, 175)) << "the picture is centred in its control";

  f.StopPromotion();
  EXPECT_EQ(f.Promotion().RunningInterval(), 0);
  f.StartPromotion();
  // The step before the stop showed picture 1, and the new start goes on to 2; ads, in contrast,
  // begin again with the first.
  f.timerPromoTimer();
  EXPECT_EQ(ShownPromo(f), 2) << "a new start resumes after the first picture";
}

TEST_F(PromotionTest, StoppingShowsTheStartPageOfTheMode) {
  const struct {
    const char* name;
    std::vector<std::string> params;
    bool update;
  } cases[] = {{"normal", {}, false}, {"update", {"/update", "http://127.0.0.1/s.exe", "3.1", "0"}, true}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto& f = Open(tc.params);
    f.StartPromotion();
    f.timerPromoTimer();
    // The promotion stops where a download ends: back on the start pages.
    wxTEST_DIALOG(f.ReturnToStartPage("Stopped"), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the warning"));
    EXPECT_EQ(f.ActiveTopPage(), tc.update ? f.tsUpdate : f.tsMain);
    EXPECT_EQ(f.pcTop->GetSize().y, tc.update ? 138 : 145);
    f.Destroy();
    // Destroying a top-level window in wx is completed later by the event loop, so Settle lets
    // that happen before the next case opens its own window, and the pointer is cleared so nothing
    // uses the old one.
    form = nullptr;
    Settle();
  }
}

// The number the server gave an ad, from its click-through address.
int NumberOf(const promo::TAdd& add) { return std::stoi(add.Url().substr(add.Url().find("bannerid=") + 9)); }

// Twelve steps over ten ads: steps 10 and 11 come round to ads 0 and 1, which is why the last
// beacon must carry the number of ads[1].
TEST_F(PromotionTest, AdsTakeTurnsEveryStepEachWithItsBeaconAndANewStartBeginsWithTheFirst) {
  auto& f = OpenWithAds(TAdServer::kOpenXPage);
  const auto& ads = f.AddsDownloader().Adds();
  ASSERT_EQ(ads.size(), 10u);

  f.StartPromotion();
  for (int step = 0; step < 12; ++step) {
    SCOPED_TRACE(step);
    f.timerPromoTimer();
    const promo::TAdd& expected = *ads[step % 10];
    EXPECT_EQ(f.ActiveTopPage(), f.tsOnlineAdds);
    EXPECT_EQ(f.CurrentAddUrl(), expected.Url());
    // The banner's colour is derived from the number in the ad's address, so this proves that
    // picture and address belong to the same ad.
    EXPECT_EQ(ShownAdColour(f), BannerColour(NumberOf(expected)));
    // The beacon arrives asynchronously; waiting for it within the step keeps the server's list in
    // the order of the steps.
    EXPECT_TRUE(SettleUntil([&] { return server_.BeaconCount() == step + 1; }));
  }
  EXPECT_EQ(f.pcTop->GetSize().y, 185);
  EXPECT_EQ(server_.BeaconTargets().back(), "/beacon?bannerid=" + std::to_string(NumberOf(*ads[1])) +
                                                "&zoneid=38&cb=9");

  f.StopPromotion();
  f.StartPromotion();
  // Ad 1 was the last one shown, so going on from there would give ad 2 instead.
  f.timerPromoTimer();
  EXPECT_EQ(f.CurrentAddUrl(), ads[0]->Url()) << "a new start shows the first ad first";
}

// OpenWithAds would wait for ten ads, so this test opens the window itself and waits until the
// fetches are finished; only then is a count of one final.
TEST_F(PromotionTest, ASingleAdIsShownAtEveryStepWithItsBeaconEachTime) {
  server_.SetAdsToServe(1);
  server_.SetZonePage(TAdServer::kOpenXPage);
  TObservedForm::nextAdZoneUrl = server_.ZoneUrl();
  auto& f = Open();
  ASSERT_TRUE(SettleUntil([&] { return f.AddsDownloader().FetchesFinished(); }));
  ASSERT_EQ(f.AddsDownloader().Adds().size(), 1u);
  const std::string url = f.AddsDownloader().Adds()[0]->Url();

  f.StartPromotion();
  for (int step = 0; step < 3; ++step) {
    f.timerPromoTimer();
    EXPECT_EQ(f.ActiveTopPage(), f.tsOnlineAdds);
    EXPECT_EQ(f.CurrentAddUrl(), url);
    EXPECT_TRUE(SettleUntil([&] { return server_.BeaconCount() == step + 1; })) << step;
  }
}

// The ads do arrive, as OpenWithAds waits for all ten; they are dropped when the first step tries
// to show one, and that same step falls back to promo 1.
TEST_F(PromotionTest, AnAdThatCannotBeShownDropsAllAdsForAPromoInTheSameStep) {
  for (const char* banner : {"jpeg-banner", "wide-banner"}) {
    SCOPED_TRACE(banner);
    auto& f = OpenWithAds(std::string("<a href='http://click.test/'><img src='{base}/") + banner +
                          "'><img src='{base}/beacon'>");
    // Both banners share one server, so the count is compared with its value before this window's
    // promotion, not with zero.
    const int beacons = server_.BeaconCount();
    f.StartPromotion();
    f.timerPromoTimer();
    EXPECT_TRUE(f.AddsDownloader().Adds().empty());
    EXPECT_EQ(f.ActiveTopPage(), f.tsPromo);
    EXPECT_EQ(ShownPromo(f), 1);
    f.timerPromoTimer();
    EXPECT_EQ(ShownPromo(f), 2) << "promos follow";
    // Gives a beacon sent by mistake time to reach the server before the count is compared.
    Settle();
    EXPECT_EQ(server_.BeaconCount(), beacons) << "no beacon for an ad not shown";
    f.Destroy();
    form = nullptr;
    Settle();
  }
}

}  // namespace
}  // namespace mi::test
