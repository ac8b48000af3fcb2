#pragma once

#include <wx/frame.h>
#include <wx/stattext.h>

#include <string>

#include "tools/demo_product.h"

namespace mi::tools {

struct TDemoAppOptions {
  bool updateNow = false;          // start the installer once the window shows
  std::string installer = DemoInstallerFromEnvironment();
  std::string address = MI_DEMO_SETUP_ADDRESS;  // where the new setup lies
  std::string newVersion = "3.1";
};

// The installed application's window: its version and folder, and the
// button that starts the installer in update mode. Closes on message 1221.
class TManagerFrame : public wxFrame {
 public:
  explicit TManagerFrame(TDemoAppOptions options);
  // After Show: learns the window id, starts watching for window messages.
  void StartWatching();
  void StartInstaller();

 private:
  void OnWindowMessage(long message);

  TDemoAppOptions options_;
  unsigned long windowId_ = 0;
  wxStaticText* status_ = nullptr;
};

}  // namespace mi::tools
