#include <wx/app.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "analytics/hardware_id_prefetch.h"
#include "analytics/tracker.h"

#include "app/main_form.h"
#include "net/win_inet_error.h"
#include "platform/wx/wx_ui_loop.h"

class TMiniInstallerApp : public wxApp {
 public:
  bool OnInit() override {
    // Our parameters are the installer's, not wx's: no base OnInit, which
    // would parse them as wx options.
    mi::platform::SetUiLoop(&uiLoop_);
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

wxIMPLEMENT_APP_NO_MAIN(TMiniInstallerApp);

int main(int argc, char** argv) {
  // The window's creation needs the hardware fingerprint; computed from here
  // it is ready long before wx has started, so the window never waits on it.
  mi::analytics::StartHardwareIdTextEarly();
  wxDISABLE_DEBUG_SUPPORT();
  return wxEntry(argc, argv);
}
