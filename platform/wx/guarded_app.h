#pragma once

#include <wx/app.h>

namespace mi::platform {

// An application whose loop hands every exception that escapes what it runs
// to the application's exception event, and goes on: event handlers, and
// also the calls queued for the UI thread (CallAfter, posted tasks), which
// wx runs outside the path that reaches OnExceptionInMainLoop.
class TGuardedApp : public wxApp {
 public:
  bool OnExceptionInMainLoop() override;
  void ProcessPendingEvents() override;
};

}  // namespace mi::platform
