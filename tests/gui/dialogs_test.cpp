/*
 * Drives the wizard's closing and cancel paths and answers each message box through wxTEST_DIALOG,
 * so a handler runs to its end before the checks follow. Nothing really ends the process: the
 * ender installed by Open appends its exit code to endedWith, where an empty vector means the
 * wizard goes on and {0} means it ended exactly once with code 0.
 */
#include "gui_support.h"

namespace mi::test {
namespace {

TEST_F(WizardTest, ClosingAsksFirst) {
  auto& f = Open();
  wxTEST_DIALOG(f.Close(), TAnswer(kExitQuestion, wxID_NO));
  EXPECT_TRUE(endedWith.empty());
  EXPECT_TRUE(f.IsShown());
  wxTEST_DIALOG(f.Close(), TAnswer(kExitQuestion, wxID_YES));
  EXPECT_EQ(endedWith, std::vector<int>{0});
}

TEST_F(WizardTest, UpdatePageCancelAsksTheExitQuestion) {
  auto& f = Open({"/update", "http://h/s.exe", "3.1", "0"});
  wxTEST_DIALOG(Click(f.btCancelUpdateBottom), TAnswer(kExitQuestion, wxID_NO));
  EXPECT_TRUE(endedWith.empty());
  wxTEST_DIALOG(Click(f.btCancelUpdateBottom), TAnswer(kExitQuestion, wxID_YES));
  EXPECT_EQ(endedWith, std::vector<int>{0});
}

TEST_F(WizardTest, ReturnToStartPage) {
  auto& f = Open();
  f.StartPromotion();
  // Moving the bottom to tsProgress first means that finding tsInput afterwards proves the call
  // switched it back.
  f.ShowBottomPage(f.tsProgress);
  wxTEST_DIALOG(f.ReturnToStartPage("Service unavailable"),
                wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the warning"));
  EXPECT_EQ(f.ActiveTopPage(), f.tsMain);
  EXPECT_EQ(f.ActiveBottomPage(), f.tsInput);
  EXPECT_TRUE(endedWith.empty());

  // An empty text closes without asking.
  wxTEST_DIALOG(f.ReturnToStartPage(""), TNoDialog().Optional());
  EXPECT_FALSE(f.Controller().NeedsExitConfirmation());
  EXPECT_EQ(endedWith, std::vector<int>{0});
}

TEST_F(WizardTest, ReturnToStartPageInUpdateModeShowsTheUpdatePages) {
  auto& f = Open({"/update", "http://h/s.exe", "3.1", "0"});
  f.StartPromotion();
  f.ShowBottomPage(f.tsProgress);
  // TAnswer also compares the message, so this pins the text passed through to the warning.
  wxTEST_DIALOG(f.ReturnToStartPage("failed"), TAnswer("failed", wxID_OK));
  EXPECT_EQ(f.ActiveTopPage(), f.tsUpdate);
  EXPECT_EQ(f.ActiveBottomPage(), f.tsUpdateBottom);
  EXPECT_EQ(RealClientSize(&f), wxSize(534, 184));
}

TEST_F(WizardTest, DownloadCancelInNormalModeMarksTheCancel) {
  auto& f = Open();
  f.ShowBottomPage(f.tsProgress);
  bool confirmedAtHook = false;
  int hookRuns = 0;
  // The flag is sampled inside the hook because a check after the click could not tell whether the
  // answer was stored before or after the hook ran. The hook runs for both answers, hence the
  // count of 1 after No and 2 after Yes.
  f.FCancelButton->ExchangeHook([&] {
    ++hookRuns;
    confirmedAtHook = f.FCancelButton->CancelConfirmed();
  });
  wxTEST_DIALOG(Click(f.FCancelButton), TAnswer(kCancelQuestion, wxID_NO));
  EXPECT_FALSE(f.CancelPressed());
  EXPECT_EQ(hookRuns, 1);
  EXPECT_FALSE(confirmedAtHook);
  wxTEST_DIALOG(Click(f.FCancelButton), TAnswer(kCancelQuestion, wxID_YES));
  EXPECT_TRUE(f.CancelPressed());
  EXPECT_EQ(hookRuns, 2);
  EXPECT_TRUE(confirmedAtHook) << "the hook runs after the answer is recorded";
  EXPECT_TRUE(endedWith.empty());
}

TEST_F(WizardTest, DownloadCancelInUpdateModeAsksTheExitQuestionToo) {
  auto& f = Open({"/update", "http://h/s.exe", "unknown", "0"});
  f.ShowBottomPage(f.tsProgress);
  // Expectations are met in order: the cancel question first, then the exit question. Yes followed
  // by No leaves the button confirmed but CancelPressed false, and the next click asks both again.
  wxTEST_DIALOG(Click(f.FCancelButton), TAnswer(kCancelQuestion, wxID_YES), TAnswer(kExitQuestion, wxID_NO));
  EXPECT_TRUE(endedWith.empty()) << "No to the exit question goes on";
  EXPECT_FALSE(f.CancelPressed());
  EXPECT_TRUE(f.FCancelButton->CancelConfirmed());
  wxTEST_DIALOG(Click(f.FCancelButton), TAnswer(kCancelQuestion, wxID_YES), TAnswer(kExitQuestion, wxID_YES));
  EXPECT_EQ(endedWith, std::vector<int>{0});
}

TEST_F(WizardTest, MarqueeCancelMarksTheCancelInBothModes) {
  for (auto params : {std::vector<std::string>{}, std::vector<std::string>{"/update", "a", "1", "0"}}) {
    auto& f = Open(params);
    f.ShowBottomPage(f.tsProgressMarq);
    // Just one question is expected in either mode, so an exit question following it would be
    // reported as a failure.
    wxTEST_DIALOG(Click(f.FCancelMargButton), TAnswer(kCancelQuestion, wxID_YES));
    EXPECT_TRUE(f.CancelPressed());
    EXPECT_TRUE(f.FCancelMargButton->CancelConfirmed());
    wxTEST_DIALOG(Click(f.FCancelMargButton), TAnswer(kCancelQuestion, wxID_NO));
    EXPECT_FALSE(f.CancelPressed());
    EXPECT_TRUE(endedWith.empty());
    // TearDown destroys only the window that form points to, so each round disposes of its own.
    // Clearing form prevents a second Destroy, and Settle carries out the deferred deletion.
    f.Destroy();
    form = nullptr;
    Settle();
  }
}

}  // namespace
}  // namespace mi::test
