#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <stdexcept>

#include "analytics/tracker.h"
#include "gui_support.h"
#include "net/collect_server.h"
#include "platform/ui_loop.h"

namespace mi::test {
namespace {

struct EProbeFailure : std::runtime_error {
  EProbeFailure() : std::runtime_error("secret message text") {}
};

class ExceptionHookTest : public WizardTest {
 protected:
  void SetUp() override {
    analytics::TTrackerSetup setup;
    setup.collectHost = collect_.Host();
    processSetup_ = analytics::SetGoogleAnalyticTrackerSetup(setup);
  }
  void TearDown() override {
    WizardTest::TearDown();
    // Back to the process's own collect server, before this one goes.
    analytics::SetGoogleAnalyticTrackerSetup(processSetup_);
  }
  // The crash hits received so far, once there are `atLeast` or five seconds passed.
  std::vector<std::string> CrashHits(std::size_t atLeast) {
    std::vector<std::string> crashes;
    SettleUntil([&] {
      crashes.clear();
      for (const auto& hit : collect_.Hits())
        if (HitParam(hit, "t") == "exception") crashes.push_back(hit);
      return crashes.size() >= atLeast;
    });
    return crashes;
  }

  TCollectServer collect_;
  analytics::TTrackerSetup processSetup_;
};

// A real click through the X server whose handler throws: no dialog, one
// crash hit per exception with the class name only, and the window goes on.
TEST_F(ExceptionHookTest, EscapingExceptionBecomesACrashHitAndTheWindowGoesOn) {
  auto& f = Open();
  f.chkAgreeWithLicense->SetValue(true);
  f.chkAgreeWithLevelAgreement->SetValue(true);
  bool throwing = true;
  f.btDownload->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    if (throwing) throw EProbeFailure();
    event.Skip();
  });
  wxUIActionSimulator input;
  input.MouseMove(f.btDownload->GetScreenRect().GetPosition() + wxPoint(20, 10));
  SettleUntil([&] { return f.btDownload->GetScreenRect().Contains(wxGetMousePosition()); });

  wxTEST_DIALOG(
      {
        input.MouseClick();
        ASSERT_EQ(CrashHits(1).size(), 1u);
        input.MouseClick();
        ASSERT_EQ(CrashHits(2).size(), 2u);
      },
      TNoDialog().Optional());
  for (const auto& hit : CrashHits(2)) {
    EXPECT_EQ(HitParam(hit, "exd"), "EProbeFailure") << hit;
    EXPECT_EQ(HitParam(hit, "exf"), "1") << hit;
    EXPECT_EQ(hit.find("secret"), std::string::npos) << hit;
  }
  EXPECT_EQ(f.linkRequests, 0);

  throwing = false;
  input.MouseClick();
  EXPECT_TRUE(SettleUntil([&] { return f.linkRequests == 1; })) << "the window still works";
  EXPECT_EQ(CrashHits(2).size(), 2u);
}

// Calls queued for the UI thread (CallAfter, the loop's posted tasks) that
// throw: the same crash hit each, no dialog, and the calls queued after them
// still run.
TEST_F(ExceptionHookTest, AnExceptionInAQueuedCallBecomesACrashHitAndTheLoopGoesOn) {
  auto& f = Open();
  bool ranAfter = false;
  wxTEST_DIALOG(
      {
        f.CallAfter([] { throw EProbeFailure(); });
        platform::UiLoop().Post([] { throw EProbeFailure(); });
        f.CallAfter([&] { ranAfter = true; });
        ASSERT_EQ(CrashHits(2).size(), 2u);
      },
      TNoDialog().Optional());
  EXPECT_TRUE(SettleUntil([&] { return ranAfter; }));
  for (const auto& hit : CrashHits(2)) EXPECT_EQ(HitParam(hit, "exd"), "EProbeFailure") << hit;
}

}  // namespace
}  // namespace mi::test
