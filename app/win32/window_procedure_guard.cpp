#include "app/win32/window_procedure_guard.h"

#include <exception>
#include <string>

#include "platform/app_exception_event.h"
#include "platform/warning_line.h"

namespace mi::app {

void ReportWindowProcedureException() noexcept {
  try {
    if (platform::DeliverAppException()) return;
    // No event is set (a program without the hook, a test): the diagnostics
    // still say what went wrong, and the window goes on.
    std::string what = "unknown exception";
    try {
      throw;
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    platform::WriteWarningLine("An exception left a window procedure: " + what);
  } catch (...) {
    // Reporting failed (out of memory): nothing more can be said.
  }
}

}  // namespace mi::app
