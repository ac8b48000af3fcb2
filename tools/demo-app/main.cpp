// demo-app: the installed application stand-in.
//   demo-app [--update-now] [--installer PATH] [--address URL] [--new-version V]
#include <wx/app.h>

#include <iostream>
#include <string>

#include "tools/demo-app/manager_frame.h"

// Turns the command line into options and opens the one window. Returning false from OnInit ends
// the program before its event loop starts.
class TDemoApp : public wxApp {
 public:
  bool OnInit() override {
    mi::tools::TDemoAppOptions options;
    for (int i = 1; i < argc; ++i) {
      std::string flag = argv[i].utf8_string();
      // Steps i past the value it takes. A flag that comes last gets an empty string, which
      // replaces the option's default.
      auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i].utf8_string() : ""; };
      if (flag == "--update-now") options.updateNow = true;
      else if (flag == "--installer") options.installer = value();
      else if (flag == "--address") options.address = value();
      else if (flag == "--new-version") options.newVersion = value();
      else {
        std::cerr << "usage: demo-app [--update-now] [--installer PATH] [--address URL] "
                     "[--new-version V]\n";
        return false;
      }
    }
    // Copied out first, because options is moved into the frame on the next line.
    bool updateNow = options.updateNow;
    auto* frame = new mi::tools::TManagerFrame(std::move(options));
    frame->Show();
    frame->StartWatching();
    // Queued until the event loop runs, after StartWatching has set the window id that the
    // installer is given.
    if (updateNow) frame->CallAfter([frame] { frame->StartInstaller(); });
    return true;
  }
};

wxIMPLEMENT_APP(TDemoApp);
