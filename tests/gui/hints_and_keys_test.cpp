/*
 * Checks when the wizard's field hint appears, what hides it, and how Enter behaves on the
 * checkboxes and the proceed button. Tests put the window in a state, send an event, then read
 * Hint() and linkRequests. That counter comes from TObservedForm, whose link request marks the
 * cancel instead of fetching anything, so proceeding needs no server.
 */
#include <functional>

#include <wx/app.h>

#include "gui_support.h"

namespace mi::test {
namespace {

TEST_F(WizardTest, ProceedShowsTheHintOfTheFirstUntickedBoxOnly) {
  auto& f = Open();
  struct {
    bool license, level;
    wxWindow* hintAt;
    std::string text;
    int requests;
  } cases[] = {
      {false, false, f.chkAgreeWithLicense, "Please accept License agreement", 0},
      {false, true, f.chkAgreeWithLicense, "Please accept License agreement", 0},
      {true, false, f.chkAgreeWithLevelAgreement, "Please accept Service Level agreement", 0},
      {true, true, nullptr, "", 1},
  };
  // The rows share one window, so order matters: the last row also proves that the hint left by
  // the third one is taken down. With both boxes unticked the license box wins, and the count
  // stays 0.
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.license << tc.level);
    f.linkRequests = 0;
    f.chkAgreeWithLicense->SetValue(tc.license);
    f.chkAgreeWithLevelAgreement->SetValue(tc.level);
    Click(f.btDownload);
    EXPECT_EQ(f.Hint().IsShowing(), tc.hintAt != nullptr);
    if (tc.hintAt) {
      EXPECT_EQ(f.Hint().Anchor(), tc.hintAt);
      EXPECT_EQ(f.Hint().Text(), tc.text);
    }
    EXPECT_EQ(f.linkRequests, tc.requests);
  }
}

TEST_F(WizardTest, HintHidesAfterFiveSeconds) {
  auto& f = Open();
  f.ShowFieldHint(f.chkAgreeWithLicense, "first");
  f.ShowFieldHint(f.chkAgreeWithLevelAgreement, "second");
  EXPECT_EQ(f.Hint().Text(), "second");
  ASSERT_TRUE(f.timerHideHint.IsRunning());
  EXPECT_EQ(f.timerHideHint.GetInterval(), 5000);
  // Since the five seconds have not passed, a stopped timer afterwards is the work of this
  // notification and not of elapsed time.
  f.timerHideHint.Notify();  // the interval's end, without sleeping it out
  EXPECT_FALSE(f.Hint().IsShowing());
  EXPECT_FALSE(f.timerHideHint.IsRunning());
}

TEST_F(WizardTest, HintHidesWhenTheWindowLosesItsPlaceOrFocus) {
  auto& f = Open();
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"window deactivated",
       [&] {
         wxActivateEvent event(wxEVT_ACTIVATE, false);
         f.GetEventHandler()->ProcessEvent(event);
       }},
      {"other application activated",
       [&] {
         wxActivateEvent event(wxEVT_ACTIVATE_APP, false);
         wxTheApp->ProcessEvent(event);
       }},
      {"minimised",
       [&] {
         wxIconizeEvent event(f.GetId(), true);
         f.GetEventHandler()->ProcessEvent(event);
       }},
      {"window moved", [&] { f.Move(f.GetPosition() + wxPoint(30, 20)); }},
      {"box clicked", [&] { f.chkAgreeWithLicense->SetValue(true);
         // SetValue changes the box without sending an event, so the click is reported by hand.
         wxCommandEvent event(wxEVT_CHECKBOX, f.chkAgreeWithLicense->GetId());
         event.SetEventObject(f.chkAgreeWithLicense);
         f.chkAgreeWithLicense->GetEventHandler()->ProcessEvent(event); }},
      {"other key on a box", [&] { PressKey(f.chkAgreeWithLevelAgreement, 'A'); }},
  };
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    // The hint is anchored to the button in each case, so the two box cases show that acting on a
    // different control hides it too.
    f.ShowFieldHint(f.btDownload, "hint");
    // Events caused by showing the hint are handled here, before act runs, so they cannot be
    // mistaken for its effect.
    Settle();
    ASSERT_TRUE(f.Hint().IsShowing());
    act();
    Settle();
    EXPECT_FALSE(f.Hint().IsShowing());
  }
}

TEST_F(WizardTest, EnterOnABoxProceedsOnlyWhenBothAreTicked) {
  auto& f = Open();
  for (wxCheckBox* box : {f.chkAgreeWithLicense, f.chkAgreeWithLevelAgreement}) {
    f.chkAgreeWithLicense->SetValue(true);
    f.chkAgreeWithLevelAgreement->SetValue(true);
    f.linkRequests = 0;
    PressKey(box, WXK_RETURN);
    EXPECT_EQ(f.linkRequests, 1);
    EXPECT_TRUE(box->GetValue()) << "Enter does not toggle";
  }

  // With one box unticked, Enter neither requests a link nor shows a hint, unlike a click on the
  // proceed button. Focus is put on the license box first, so finding it on the other box proves
  // that the key moved it.
  f.chkAgreeWithLevelAgreement->SetValue(false);
  f.chkAgreeWithLicense->SetFocus();
  Settle();
  f.linkRequests = 0;
  PressKey(f.chkAgreeWithLicense, WXK_NUMPAD_ENTER);
  Settle();
  EXPECT_EQ(f.linkRequests, 0);
  EXPECT_FALSE(f.Hint().IsShowing());
  EXPECT_EQ(wxWindow::FindFocus(), f.chkAgreeWithLevelAgreement) << "focus moves on";
}

TEST_F(WizardTest, EnterOnProceedActsAsAClick) {
  auto& f = Open();
  PressKey(f.btDownload, WXK_RETURN);
  EXPECT_TRUE(f.Hint().IsShowing());
  f.chkAgreeWithLicense->SetValue(true);
  f.chkAgreeWithLevelAgreement->SetValue(true);
  PressKey(f.btDownload, WXK_RETURN);
  // The counter is not reset between the two presses, so 1 also shows that the first press, which
  // raised the hint, made no request.
  EXPECT_EQ(f.linkRequests, 1);
}

}  // namespace
}  // namespace mi::test
