// The Win32 promotion on real picture controls, driven by its timer and by
// its steps; the ads come from an ad server on loopback.
// Before <windows.h>, whose macro of the same name renames its lookup.
#include "platform/resources.h"

#include "net/ad_server.h"

#include <gtest/gtest.h>

#include "promo/promotion.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/win32/picture_control.h"
#include "platform/win32/win32_ui_loop.h"
#include "promo/adds_downloader.h"
#include "promo/promo_info.h"
#include "support/bounded_wait.h"
#include "support/stderr_capture.h"
#include "support/ui_wait.h"
#include "unit/win32/test_window.h"

#undef FindResource

namespace {

using namespace std::chrono_literals;
using mi::promo::TPromotion;
using mi::test::TAdServer;

// Both picture controls have this size, so the sample points in ShownPromo must stay within 500 by
// 175.
constexpr int kWidth = 500, kHeight = 175;

class PromotionTest : public testing::Test {
 protected:
  void SetUp() override {
    auto loop = mi::platform::TWin32UiLoop::Create();
    ASSERT_TRUE(loop) << loop.ErrorText();
    loop_ = std::move(loop).Value();
    mi::platform::SetUiLoop(loop_.get());
    ASSERT_NE(window_.Handle(), nullptr) << mi::test::kNoWindow;
    ::SetWindowPos(window_.Handle(), nullptr, 0, 0, 540, 440, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The window was shown first because ShownAt reads pixels from the controls' device contexts,
    // and a hidden window has none to read. The second control starts at y = 200 and ends at 375,
    // so the two never overlap.
    promoImage_ = std::make_unique<mi::app::TPictureControl>(window_.Handle(), 0, 0, kWidth, kHeight);
    adsImage_ = std::make_unique<mi::app::TPictureControl>(window_.Handle(), 0, 200, kWidth, kHeight);
    ads_ = std::make_unique<mi::promo::TAddsDownloader>();
    // The callbacks log each page turn in pages_, which the tests use both as a step counter and
    // to see which kind was shown. The ten items match the ten PROMO_ pictures ShownPromo compares
    // with.
    promotion_ = std::make_unique<TPromotion>(
        TPromotion::TViewParts{promoImage_.get(), adsImage_.get(), [this] { pages_.push_back("promo"); },
                                 [this] { pages_.push_back("ads"); },
                                 [](mi::promo::TPromoInfo& list) { list.AddItems(10); }},
        *ads_, promoList_);
  }
  void TearDown() override {
    // The promotion was built on *ads_, so it goes first, and the UI loop is taken out of use
    // while loop_ still exists. GoogleTest also runs this after an ASSERT has ended SetUp early;
    // resetting an empty pointer then does nothing.
    promotion_.reset();
    ads_.reset();
    mi::platform::SetUiLoop(nullptr);
  }

  // The first step comes from the timer at once; the test takes the later
  // ones itself, so a slow wait of its own never meets a ten-second tick.
  void StartAndTakeTheFirstStep() {
    // Counting from the present size lets a test start a second time, when pages_ already holds
    // the earlier steps.
    const std::size_t before = pages_.size();
    promotion_->Start();
    ASSERT_TRUE(mi::test::HandleMessagesFor([&] { return pages_.size() > before; }, 10s))
        << "the first step comes at once";
    promotion_->Stop();
  }

  // Fetches the ads as the window does, and waits until count have come in.
  void FetchAds(const std::string& zonePage, std::size_t count) {
    // The page has to be in place before the download asks for it.
    server_.SetZonePage(zonePage);
    ads_->DownloadAndCacheAds(server_.ZoneUrl(), static_cast<int>(count));
    ASSERT_TRUE(mi::test::HandleMessagesFor([&] { return ads_->FetchesFinished(); }, 30s));
    ASSERT_EQ(ads_->Adds().size(), count);
  }

  // UpdateWindow carries out a pending paint at once; without it the pixel could still belong to
  // the picture shown before.
  static COLORREF ShownAt(const mi::app::TPictureControl& control, int x, int y) {
    ::UpdateWindow(control.Handle());
    HDC dc = ::GetDC(control.Handle());
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(control.Handle(), dc);
    return colour;
  }

  // The number of the promo picture on show, 0 for none of them: a few of
  // its pixels, blended on the window's background, compared.
  int ShownPromo() {
    // All five points must match and the lowest matching number wins, so they have to tell the ten
    // pictures apart.
    static const POINT kSamples[] = {{50, 40}, {250, 87}, {450, 130}, {120, 150}, {380, 20}};
    const COLORREF background = ::GetSysColor(COLOR_WINDOW);
    std::vector<COLORREF> shown;
    for (const POINT& p : kSamples) shown.push_back(ShownAt(*promoImage_, p.x, p.y));
    // Static, so each picture is decoded once and kept for later calls and tests.
    static std::map<int, mi::platform::TRgbaPicture> promos;
    for (int k = 1; k <= 10; ++k) {
      if (!promos.count(k))
        promos[k] = *mi::platform::DecodePng(*mi::platform::FindResource("PROMO_" + std::to_string(k)));
      const mi::platform::TRgbaPicture* picture = &promos[k];
      bool same = true;
      for (std::size_t i = 0; i < shown.size() && same; ++i) {
        // Rows follow each other with four bytes a pixel: in a picture 500 wide, the point (50,
        // 40) starts at byte (40 * 500 + 50) * 4 = 80200.
        const std::uint8_t* rgba = &picture->rgba[(kSamples[i].y * picture->width + kSamples[i].x) * 4];
        // Mixes a channel with the background by the pixel's alpha: 200 at alpha 128 over 255
        // gives (200 * 128 + 255 * 127) / 255 = 227. The tolerance of 2 below absorbs differences
        // in rounding.
        auto blended = [&](int c, int bg) { return (rgba[c] * rgba[3] + bg * (255 - rgba[3])) / 255; };
        same = std::abs(blended(0, GetRValue(background)) - GetRValue(shown[i])) <= 2 &&
               std::abs(blended(1, GetGValue(background)) - GetGValue(shown[i])) <= 2 &&
               std::abs(blended(2, GetBValue(background)) - GetBValue(shown[i])) <= 2;
      }
      if (same) return k;
    }
    return 0;
  }
  std::uint32_t ShownAdColour() {
    const COLORREF c = ShownAt(*adsImage_, kWidth / 2, kHeight / 2);
    // A COLORREF keeps red in its lowest byte; this turns 0x00332211 into 0x112233, the order
    // BannerColour is compared in.
    return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
  }
  // The address must contain "bannerid=", which is nine characters long. stoi stops at the first
  // character that is no digit, so "bannerid=12&zoneid=38" gives 12.
  static int NumberOf(const mi::promo::TAdd& add) {
    return std::stoi(add.Url().substr(add.Url().find("bannerid=") + 9));
  }

  // Members are destroyed in reverse order: the controls go before their parent window, and the
  // loop goes last.
  std::unique_ptr<mi::platform::TWin32UiLoop> loop_;
  mi::test::TTestWindow window_;
  std::unique_ptr<mi::app::TPictureControl> promoImage_;
  std::unique_ptr<mi::app::TPictureControl> adsImage_;
  TAdServer server_;
  std::unique_ptr<mi::promo::TAddsDownloader> ads_;
  std::unique_ptr<mi::promo::TPromoInfo> promoList_;
  std::unique_ptr<TPromotion> promotion_;
  std::vector<std::string> pages_;
};

TEST_F(PromotionTest, WithoutAdsThePromosGoInOrderAndANewStartResumesWithTheSecond) {
  StartAndTakeTheFirstStep();
  std::vector<int> shown{ShownPromo()};
  // The timer took the first step, so ten more make eleven, and the last one shows the wrap from
  // picture 10 to 1.
  for (int step = 1; step < 11; ++step) {
    promotion_->ShowNextPromotion();
    shown.push_back(ShownPromo());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
  EXPECT_EQ(pages_, std::vector<std::string>(11, "promo"));

  // The eleven steps ended on picture 1; a start that began over would show 1 again instead of 2.
  StartAndTakeTheFirstStep();
  EXPECT_EQ(ShownPromo(), 2) << "a new start resumes after the first picture";
}

TEST_F(PromotionTest, AdsTakeTurnsEachWithOneBeaconAndANewStartBeginsWithTheFirst) {
  FetchAds(TAdServer::kOpenXPage, 10);
  const auto& ads = ads_->Adds();
  StartAndTakeTheFirstStep();
  // Twelve steps over ten ads use the indices 0 to 9, then 0 and 1. Waiting for the beacon in each
  // round keeps the count exact and makes the last target that of ads[1].
  for (int step = 0; step < 12; ++step) {
    SCOPED_TRACE(step);
    if (step > 0) promotion_->ShowNextPromotion();
    const mi::promo::TAdd& expected = *ads[step % 10];
    EXPECT_EQ(pages_.back(), "ads");
    EXPECT_EQ(promotion_->CurrentAddUrl(), expected.Url());
    EXPECT_EQ(ShownAdColour(), mi::test::BannerColour(NumberOf(expected)));
    // The beacon goes out on the sender's own thread: no UI message says so.
    EXPECT_TRUE(mi::test::WaitUntil([&] { return server_.BeaconCount() == step + 1; }, 10s));
  }
  EXPECT_EQ(server_.BeaconTargets().back(),
            "/beacon?bannerid=" + std::to_string(NumberOf(*ads[1])) + "&zoneid=38&cb=9");

  // The last step showed ads[1], so going on from there would show ads[2]. Unlike the promos, the
  // ads begin again.
  StartAndTakeTheFirstStep();
  EXPECT_EQ(promotion_->CurrentAddUrl(), ads[0]->Url()) << "a new start shows the first ad first";
}

TEST_F(PromotionTest, AnAdThatCannotBeShownDropsAllAdsForAPromoInTheSameStep) {
  // FetchAds insists on two ads, so the JPEG banner passes the download and fails only when it is
  // to be shown.
  FetchAds("<a href='http://click.test/'><img src='{base}/jpeg-banner'><img src='{base}/beacon'>", 2);
  promotion_->ShowNextPromotion();
  EXPECT_TRUE(ads_->Adds().empty());
  // A single entry proves that the ads page was never turned to, not even briefly.
  EXPECT_EQ(pages_, std::vector<std::string>{"promo"});
  EXPECT_EQ(ShownPromo(), 1);
  promotion_->ShowNextPromotion();
  EXPECT_EQ(ShownPromo(), 2) << "promos follow";
  // The condition never holds, so this simply gives a stray beacon from the sender's thread 200 ms
  // to arrive before the count is checked.
  mi::test::WaitUntil([] { return false; }, 200ms);
  EXPECT_EQ(server_.BeaconCount(), 0) << "no beacon for an ad not shown";
}

TEST_F(PromotionTest, OnlyAWebAddressIsOpened) {
  // No test opens a web address: that would start a browser.
  FetchAds("<a href='file:///C:/Windows/win.ini'><img src='{base}/banner?n=1'>", 1);
  {
    // With no ad shown yet, the call ends in the same refusal as a forbidden address. The inner
    // scope puts standard error back before the second capture begins.
    mi::test::TStderrCapture before;
    promotion_->OpenCurrentAdd();
    EXPECT_NE(before.Text().find("The advertisement could not be opened: Only http and https addresses are opened"),
              std::string::npos)
        << "nothing on show yet";
  }
  promotion_->ShowNextPromotion();
  ASSERT_EQ(promotion_->CurrentAddUrl(), "file:///C:/Windows/win.ini");
  mi::test::TStderrCapture refused;
  promotion_->OpenCurrentAdd();
  EXPECT_NE(refused.Text().find("The advertisement could not be opened: Only http and https addresses are opened"),
            std::string::npos);
}

}  // namespace
