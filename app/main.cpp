#include <wx/app.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "analytics/tracker.h"

#include "app/credentials_dialog.h"
#include "app/main_form.h"
#include "net/credentials.h"
#include "net/credentials_store.h"
#include "net/win_inet_error.h"
#include "platform/process_exit.h"
#include "platform/temp_files.h"
#include "platform/wx/wx_ui_loop.h"

class TMiniInstallerApp : public wxApp {
 public:
  bool OnInit() override {
    // Our parameters are the installer's, not wx's: no base OnInit, which
    // would parse them as wx options.
    mi::platform::SetUiLoop(&uiLoop_);
    // Setup files of installers that were killed; running ones hold a lock.
    mi::platform::RemoveStaleTempFolders();
    // A file-size limit fails the setup's write, which the download reports,
    // instead of killing the installer without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // A 401 or 407 asks the user; what they give lives in memory only and is
    // wiped as the process ends.
    mi::net::SetCredentialsPrompt(&mi::app::AskForCredentials);
    mi::platform::SetProcessEnder([](int exitCode) {
      mi::net::ForgetAllCredentials();
      std::fflush(nullptr);
      _exit(exitCode);
    });
    std::vector<std::string> params;
    for (int i = 1; i < argc; ++i) params.push_back(argv[i].utf8_string());
    auto* form = mi::app::TfmBaseMainForm::Create<mi::app::TfmMain>(std::move(params));
    SetTopWindow(form);
    form->Show();
    return true;
  }

  // An exception that escapes an event handler is reported and the window
  // stays as it was, rather than ending the program.
  bool OnExceptionInMainLoop() override {
    std::string what = "unknown exception";
    try {
      throw;
    } catch (const std::exception& e) {
      const std::string name = mi::net::ExceptionClassName(e);
      what = name + ": " + e.what();
      mi::analytics::GetGoogleAnalyticTracker().SendCrash(name);
    } catch (...) {
      mi::analytics::GetGoogleAnalyticTracker().SendCrash("unknown");
    }
    std::fprintf(stderr, "mini-installer: unhandled %s\n", what.c_str());
    return true;
  }

 private:
  mi::platform::TWxUiLoop uiLoop_;
};

wxIMPLEMENT_APP(TMiniInstallerApp);
