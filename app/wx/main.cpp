#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/app.h>

#include "analytics/hardware_id_prefetch.h"
#include "analytics/tracker.h"
#include "app/wx/credentials_dialog.h"
#include "app/wx/product_window.h"
#include "cobranding/installer_cobranding.h"
#include "diag/version_text.h"
#include "net/credentials.h"
#include "net/credentials_store.h"
#include "net/failure_report.h"
#include "platform/early_work.h"
#include "platform/linux/font_config_warmup.h"
#include "platform/installer_lock.h"
#include "platform/process_exit.h"
#include "platform/temp_files.h"
#include "platform/warning_line.h"
#include "platform/window_message.h"
#include "platform/wx/guarded_app.h"
#include "platform/wx/wx_ui_loop.h"
#include "promo/adds_downloader.h"

// After the rest: the X11 headers' macros (Status, Bool) would rename their names.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

class TMiniInstallerApp : public mi::platform::TGuardedApp {
 public:
  bool OnInit() override {
    // On the second core while the window is built on this one, in the order
    // they are needed: the fonts' configuration and the partner's branding
    // for the first page's label and logo, then, at a lower priority, the
    // hardware fingerprint that the tracker needs once the window is up. Not
    // before the toolkit has started: beside its start the thread slowed it
    // by more than it saved.
    earlyWork_.emplace("mi-early-work", std::vector<mi::platform::TEarlyWork::TStep>{
                                            mi::platform::WarmUpFontConfig,
                                            [] { mi::cobranding::GetInstallerCobranding(); },
                                            mi::analytics::HardwareIdTextEarlyStep()});
    // Our parameters are the installer's, not wx's: no base OnInit, which
    // would parse them as wx options.
    mi::platform::SetUiLoop(&uiLoop_);
    // A file-size limit fails the setup's write, which the download reports,
    // instead of killing the installer without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // The ad fetch belongs to the process and starts once the window is up.
    mi::promo::GetAddsDownloader();
    // A 401 or 407 asks the user; what they give lives in memory only and is
    // wiped as the process ends.
    mi::net::SetCredentialsPrompt(&mi::app::AskForCredentials);
    mi::platform::SetProcessEnder([](int exitCode) {
      mi::net::ForgetAllCredentials();
      std::fflush(nullptr);
      _exit(exitCode);
    });
    std::vector<std::string> params;
    for (int i = 1; i < argc; ++i)
      params.push_back(argv[i].utf8_string());
    auto* form = mi::app::TMainWindow::Create<mi::app::TProductWindow>(std::move(params));
    SetTopWindow(form);
    form->Show();
    // The window a second start brings to the front.
    if (GdkWindow* window = gtk_widget_get_window(form->GetHandle());
        window && GDK_IS_X11_WINDOW(window))
      mi::platform::NameInstallerWindow(GDK_WINDOW_XID(window));
    // Setup files of installers that were killed (running ones hold a lock),
    // once the window is up: nothing before the download needs the space.
    CallAfter([] { mi::platform::RemoveStaleTempFolders(); });
    return true;
  }

  int OnExit() override {
    // The fetch threads hand their ads over through this loop: they end
    // before it goes.
    mi::promo::GetAddsDownloader().StopFetches();
    return wxApp::OnExit();
  }

 private:
  mi::platform::TWxUiLoop uiLoop_;
  std::optional<mi::platform::TEarlyWork> earlyWork_;
};

wxIMPLEMENT_APP_NO_MAIN(TMiniInstallerApp);

namespace {

// A second start while an installer runs: its wizard comes to the front
// (it may still be making its window).
void BringRunningWizardForward() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (const auto window = mi::platform::RunningInstallerWindow()) {
      if (const auto shown = mi::platform::ActivateWindow(*window); !shown)
        mi::platform::WriteWarningLine("The running installer was not brought to the front: " +
                                       shown.ErrorText());
      return;
    }
    usleep(100 * 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before wx starts, so it needs no display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", mi::diag::GetFileVersionText("", true).c_str());
    return 0;
  }
  // One installer at a time for the user: what a second would do, the
  // running one is doing.
  if (!mi::platform::TakeInstallerLock()) {
    BringRunningWizardForward();
    return 0;
  }
  // The transport reports its workers' failures through this hook.
  mi::net::ExchangeFailureReporter(
      [](const std::string& tag) { mi::analytics::GetGoogleAnalyticTracker().SendException(tag); });
  wxDISABLE_DEBUG_SUPPORT();
  return wxEntry(argc, argv);
}
