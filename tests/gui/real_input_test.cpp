#include <wx/uiaction.h>

#include "gui_support.h"

namespace mi::test {
namespace {

// Input through the X server, as a user gives it: proves that the native
// widgets hand keys and clicks to the wizard's handlers first.
TEST_F(WizardTest, RealKeysAndClicksReachTheHandlers) {
  auto& f = Open();
  wxUIActionSimulator input;
  f.chkAgreeWithLicense->SetFocus();
  Settle();
  ASSERT_EQ(wxWindow::FindFocus(), f.chkAgreeWithLicense);

  input.Char(' ');
  EXPECT_TRUE(SettleUntil([&] { return f.chkAgreeWithLicense->GetValue(); })) << "Space ticks";

  input.Char(WXK_RETURN);
  EXPECT_TRUE(SettleUntil([&] { return wxWindow::FindFocus() == f.chkAgreeWithLevelAgreement; }))
      << "Enter moves on";
  EXPECT_TRUE(f.chkAgreeWithLicense->GetValue()) << "Enter does not untick";
  EXPECT_EQ(f.linkRequests, 0);

  input.Char(' ');
  input.Char(WXK_RETURN);
  EXPECT_TRUE(SettleUntil([&] { return f.linkRequests == 1; })) << "Enter with both ticked proceeds";

  input.MouseMove(f.btDownload->GetScreenRect().GetPosition() + wxPoint(20, 10));
  input.MouseClick();
  EXPECT_TRUE(SettleUntil([&] { return f.linkRequests == 2; })) << "a click proceeds";
}

TEST_F(WizardTest, RealClickOnACancelButtonAsksThenRunsTheHook) {
  auto& f = Open();
  f.ShowBottomPage(f.tsProgressMarq);
  // The page change resizes the window; the X server does that on its own
  // time, and the button is where wx says only once it has.
  ASSERT_EQ(RealClientSize(&f), f.GetClientSize());
  Settle();
  bool confirmedAtHook = false;
  f.FCancelMargButton->ExchangeHook([&] { confirmedAtHook = f.FCancelMargButton->CancelConfirmed(); });
  wxUIActionSimulator input;
  input.MouseMove(f.FCancelMargButton->GetScreenRect().GetPosition() + wxPoint(20, 10));
  SettleUntil([&] { return f.FCancelMargButton->GetScreenRect().Contains(wxGetMousePosition()); });
  wxTEST_DIALOG(
      {
        input.MouseClick();
        SettleUntil([&] { return f.FCancelPressed; });
      },
      TAnswer(kCancelQuestion, wxID_YES));
  EXPECT_TRUE(f.FCancelPressed);
  EXPECT_TRUE(confirmedAtHook);
}

}  // namespace
}  // namespace mi::test
