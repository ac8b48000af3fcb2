#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "analytics/tracker.h"
#include "net/collect_server.h"
#include "platform/ui_loop.h"
#include "platform/wx/guarded_app.h"
#include "platform/wx/wx_ui_loop.h"
#include "promo/adds_downloader.h"

namespace {

// Exceptions go where the program's own application sends them.
class TGuiTestApp : public mi::platform::TGuardedApp {
 public:
  bool OnInit() override { return true; }
  // The windows' ad fetches hand their ads over through this loop: they end
  // before it goes, or a late one posts to an application that is gone.
  int OnExit() override {
    mi::promo::GetAddsDownloader().StopFetches();
    return wxApp::OnExit();
  }
};

void FailOnWxAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_string().c_str(), line)
      << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

}  // namespace

// Runs the tests inside the wx main loop, as the program's handlers run.
// Listing the tests needs no display.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "gui_tests: no display; run them under scripts/xvfb.sh\n");
    return 2;
  }
  // The windows' analytics hits go to a collect server of this process,
  // never to the demo's ports.
  mi::test::TCollectServer collectSink;
  mi::analytics::TTrackerSetup sinkSetup;
  sinkSetup.collectHost = collectSink.Host();
  mi::analytics::SetGoogleAnalyticTrackerSetup(sinkSetup);
  wxApp::SetInstance(new TGuiTestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "gui_tests: wx could not start\n");
    return 2;
  }
  wxSetAssertHandler(FailOnWxAssert);
  wxTheApp->SetExitOnFrameDelete(false);
  mi::platform::TWxUiLoop loop;
  mi::platform::SetUiLoop(&loop);
  int result = 1;
  wxTheApp->CallAfter([&] {
    result = RUN_ALL_TESTS();
    wxTheApp->ExitMainLoop();
  });
  wxTheApp->OnRun();
  wxTheApp->OnExit();
  wxEntryCleanup();
  mi::analytics::ShutdownGoogleAnalyticTracker();
  return result;
}
