#include "platform/wx/guarded_app.h"

#include "platform/app_exception_event.h"

namespace mi::platform {

bool TGuardedApp::OnExceptionInMainLoop() {
  return DeliverAppException() || wxApp::OnExceptionInMainLoop();
}

void TGuardedApp::ProcessPendingEvents() {
  // wx takes each queued call off its queue before running it: after one
  // has thrown, the rest are still there to run.
  for (;;) {
    try {
      wxApp::ProcessPendingEvents();
      return;
    } catch (...) {
      if (!OnExceptionInMainLoop()) throw;
    }
  }
}

}  // namespace mi::platform
