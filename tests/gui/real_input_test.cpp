#include <wx/uiaction.h>

#include <chrono>

#include "gui_support.h"

namespace mi::test {
namespace {

using namespace std::chrono_literals;

// X input arrives when it arrives.
void SettleAWhile() {
  const auto until = std::chrono::steady_clock::now() + 300ms;
  SettleUntil([until] { return std::chrono::steady_clock::now() > until; });
}

// Expects a message dialog, keeps its text and confirms it.
class TKeepText : public wxExpectModalBase<wxMessageDialog, TKeepText> {
 public:
  explicit TKeepText(std::string* text) : text_(text) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    *text_ = dialog->GetMessage().utf8_string();
    return wxID_OK;
  }

 private:
  std::string* text_;
};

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
        SettleUntil([&] { return f.CancelPressed(); });
      },
      TAnswer(kCancelQuestion, wxID_YES));
  EXPECT_TRUE(f.CancelPressed());
  EXPECT_TRUE(confirmedAtHook);
}

// Without a mouse: Escape asks the exit question on every page; Enter with
// the focus on no control presses the page's default button (Install on
// the update page, whose buttons are no tab stops).
TEST_F(WizardTest, RealKeysServeEveryPage) {
  auto& f = Open({"/update", "ftp://127.0.0.1/setup.exe", "2.8", "0"});
  wxUIActionSimulator input;
  for (wxWindow* page : {f.tsUpdateBottom, f.tsInput, f.tsProgress, f.tsProgressMarq}) {
    f.ShowBottomPage(page);
    Settle();
    wxTEST_DIALOG(
        {
          input.Char(WXK_ESCAPE);
          SettleAWhile();
        },
        TAnswer(kExitQuestion, wxID_NO));
  }
  EXPECT_TRUE(endedWith.empty());

  f.ShowBottomPage(f.tsUpdateBottom);
  Settle();
  input.Char(WXK_TAB);
  SettleAWhile();
  EXPECT_NE(wxWindow::FindFocus(), f.btUpdateUpdateBottom) << "no tab stop";
  EXPECT_NE(wxWindow::FindFocus(), f.btCancelUpdateBottom) << "no tab stop";
  std::string warning;
  wxTEST_DIALOG(
      {
        input.Char(WXK_RETURN);
        SettleAWhile();
      },
      TKeepText(&warning));
  EXPECT_NE(warning.find("not an http or https address"), std::string::npos) << "Install ran: " << warning;
}

}  // namespace
}  // namespace mi::test
