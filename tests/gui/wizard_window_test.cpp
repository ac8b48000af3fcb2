/*
 * Opens the installer's window in its normal and update modes and checks what a user meets there:
 * client sizes, button places, texts, logos, fonts and focus. Windows come from Open, or straight
 * from Create where the state before the loop has run matters. The tests switch the top and bottom
 * pages and read the result back from the controls. Before a test replaces a window that came from
 * Open, it calls Destroy and sets form to null.
 */
#include <wx/simplebook.h>
#include <wx/statbmp.h>

#include "app/wx/cancel_button.h"
#include "app/wx/sans_font.h"
#include "gui_support.h"
#include "mi/build_settings.h"
#include "profile/constants.h"

namespace mi::test {
namespace {

TEST_F(WizardTest, ClientSizesOfEveryStateOnTheRealWindow) {
  auto& normal = Open();
  EXPECT_EQ(RealClientSize(&normal), wxSize(534, 352)) << "normal start";

  normal.ShowTopPage(normal.tsProgressTop);
  normal.ShowBottomPage(normal.tsProgressMarq);
  EXPECT_EQ(RealClientSize(&normal), wxSize(534, 249)) << "requesting the link";

  normal.StartPromotion();
  normal.ShowNextPromotion();
  normal.ShowBottomPage(normal.tsProgress);
  EXPECT_EQ(RealClientSize(&normal), wxSize(534, 289)) << "downloading with a promotion";

  normal.ShowBottomPage(normal.tsProgressMarq);
  normal.FCancelMargButton->Hide();
  // Fitted after the hide, so that the size read next is that of the page without its button.
  normal.FitPageHeights();
  EXPECT_EQ(RealClientSize(&normal), wxSize(534, 254)) << "installing";
  // With a client height of 254, a start at 185 leaves 254 - 185 = 69 pixels down to the window's
  // lower edge.
  EXPECT_EQ(normal.pcBottom->GetPosition().y, 185) << "the bottom area sits below the top one";

  normal.Destroy();
  form = nullptr;
  auto& update = Open({"/update", "http://127.0.0.1/setup.exe", "3.1", "0"});
  EXPECT_EQ(RealClientSize(&update), wxSize(534, 184)) << "update start";
}

TEST_F(WizardTest, CancelButtonsSitUnderTheirBarsRightAligned) {
  auto& f = Open();
  EXPECT_EQ(f.FCancelButton->GetParent(), f.tsProgress);
  // Positions count from the parent page: the right edge lies at 392 + 125 = 517 here and at 390 +
  // 125 = 515 on the other page.
  EXPECT_EQ(f.FCancelButton->GetRect(), wxRect(392, 58, 125, 28));
  EXPECT_EQ(f.FCancelMargButton->GetParent(), f.tsProgressMarq);
  EXPECT_EQ(f.FCancelMargButton->GetRect(), wxRect(390, 58, 125, 28));
  EXPECT_EQ(f.FCancelButton->GetLabel(), "Cancel");
  EXPECT_TRUE(f.FCancelButton->CanAcceptFocusFromKeyboard());
  // Unlike the other button, this one must stay out of the Tab order.
  EXPECT_FALSE(f.FCancelMargButton->CanAcceptFocusFromKeyboard());
}

// One command line with what the window must show for it; empty params stand for a start without
// arguments, the normal mode.
struct TModeCase {
  const char* name;
  std::vector<std::string> params;
  bool update;
  std::string headline;
};

// The mode's decision and its texts are the controller's (flow_tests); the
// window shows them.
TEST_F(WizardTest, CommandLineChoosesTheMode) {
  // The leading space counts, as headlines are compared exactly: the normal one has two spaces
  // before "is", the update one a single space after "v3.1".
  const std::string available = " is available for download";
  const TModeCase cases[] = {
      {"no parameters", {}, false, "Merquill for Cartora " + available},
      {"update", {"/update", "http://h/s.exe", "3.1", "0"}, true, "Merquill for Cartora v3.1" + available},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto& f = Open(tc.params);
    EXPECT_EQ(f.UpdateMode(), tc.update);
    EXPECT_EQ(f.HeadlineText(), tc.headline);
    const std::string title = tc.update ? "Update - Merquill for Cartora" : "Merquill for Cartora Installation";
    EXPECT_EQ(f.GetTitle().utf8_string(), title);
    EXPECT_EQ(f.ActiveTopPage(), tc.update ? f.tsUpdate : f.tsMain);
    EXPECT_EQ(f.ActiveBottomPage(), tc.update ? f.tsUpdateBottom : f.tsInput);
    // wxWidgets defers the deletion of a top-level window, so Settle runs before the next case
    // opens its own.
    f.Destroy();
    form = nullptr;
    Settle();
  }
}

TEST_F(WizardTest, CreationHandsTheProductValuesOn) {
  auto& f = Open();
  auto& constants = profile::TConstants::GetInstance();
  // Compared by address: the singleton must hand out this window's own controller, seen through
  // its interface.
  EXPECT_EQ(constants.ConstInterface(), static_cast<profile::IConstInterface*>(&f.Controller()));
  EXPECT_EQ(constants.DisplayProjectName(), "Vantrelle Cartora mini-installer");
  EXPECT_EQ(constants.ShortManagerName(), "Cartora mini-installer");
  EXPECT_EQ(constants.ProductCode(), "cartora_merquill");
  EXPECT_EQ(constants.GoogleAnalyticsTrackID(), settings::kTrackingId);
  EXPECT_EQ(constants.BaseManagerSiteUrl(), std::string("http://") + settings::kSiteHost + "/");
  EXPECT_EQ(f.ReleaseNotesAddress(), std::string("http://") + settings::kSiteHost +
                                         "/qx_redirector.php?product_code=cartora_merquill&action=get_last_news");
  // The qualified name calls the product window's own version, even where the observed form
  // overrides it.
  EXPECT_EQ(f.app::TProductWindow::GetAdZoneUrl(), std::string("http://") + settings::kAdHost + "/www/delivery/afr.php?zoneid=38");
  // Each logo fills its box: 106 x 106, the update page's 110 x 110.
  for (wxStaticBitmap* logo : {f.iMainLogo, f.iLogoProgress, f.Image2}) {
    // Ends the test on a missing picture, since an invalid bitmap has no size to ask for.
    ASSERT_TRUE(logo->GetBitmap().IsOk());
    EXPECT_EQ(logo->GetBitmap().GetSize(), logo == f.Image2 ? wxSize(110, 110) : wxSize(106, 106));
  }
  EXPECT_TRUE(f.Controller().NeedsExitConfirmation());
  EXPECT_EQ(f.lbProcess->GetLabel(), "");
}

TEST_F(WizardTest, ProfileForgetsADestroyedWindow) {
  auto& f = Open();
  f.Destroy();
  form = nullptr;
  // The window goes only once the loop handles its deferred deletion, so the singleton is asked
  // after that.
  Settle();
  EXPECT_EQ(profile::TConstants::GetInstance().ConstInterface(), nullptr);
}

TEST_F(WizardTest, ShowingPutsTheFocusOnTheAgreementPage) {
  auto& f = Open();
  Settle();
  EXPECT_EQ(wxWindow::FindFocus(), f.chkAgreeWithLicense);
}

TEST_F(WizardTest, BottomPageStaysShownAcrossSwitches) {
  auto& f = Open();
  f.ShowBottomPage(f.tsProgress);
  EXPECT_TRUE(f.pcBottom->IsShown());
  EXPECT_EQ(f.ActiveBottomPage(), f.tsProgress);
  // No promotion was started, so stopping one must leave the main page on top, where the start put
  // it.
  f.StopPromotion();
  EXPECT_EQ(f.ActiveTopPage(), f.tsMain);
}


// Pages the start does not show get their fonts later, but never show without
// them: not when shown before the loop has run, not in update mode.
TEST_F(WizardTest, EveryPageShowsInItsOwnFonts) {
  // Expected sizes are asked of SansFont itself, because the point size it yields need not equal
  // its argument.
  const int progressPoints = app::SansFont(14).GetPointSize();
  auto expectUpdateFonts = [](TObservedForm& f, const char* when) {
    EXPECT_EQ(f.lUpdateMainLabel->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << when;
    EXPECT_EQ(f.lUpdateMainLabel->GetFont().GetPointSize(), app::SansFont(18).GetPointSize()) << when;
    EXPECT_TRUE(f.wlOpenReleaseNotes->GetFont().GetUnderlined()) << when;
  };

  // Not stored in form, so the test destroys it itself; no messages are handled between its
  // creation and the page switch.
  auto* unsettled = app::TMainWindow::Create<TObservedForm>(std::vector<std::string>{});
  unsettled->ShowTopPage(unsettled->tsProgressTop);
  EXPECT_EQ(unsettled->lblTextProgress->GetFont().GetPointSize(), progressPoints) << "shown before the loop ran";
  unsettled->Destroy();

  auto& normal = Open();
  EXPECT_EQ(normal.lblTextProgress->GetFont().GetPointSize(), progressPoints) << "once the window is up";
  // Normal mode starts on another page, yet the update page must have its fonts by now too.
  expectUpdateFonts(normal, "once the window is up");
  normal.Destroy();
  form = nullptr;

  auto* update = app::TMainWindow::Create<TObservedForm>(
      std::vector<std::string>{"/update", "http://127.0.0.1/setup.exe", "3.1", "0"});
  expectUpdateFonts(*update, "update mode, before the loop ran");
  update->Destroy();
}

}  // namespace
}  // namespace mi::test
