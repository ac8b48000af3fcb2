#include "app/win32/guarded_procedure.h"

#include <exception>

#include "platform/app_exception_event.h"
#include "platform/warning_line.h"

namespace mi::app {

void ReportEscapedException() {
  try {
    if (platform::DeliverAppException()) return;
    platform::WriteWarningLine("An error escaped a window procedure before the exception event was set");
  } catch (...) {
    // The report itself failed (no memory for the hit, most likely): the
    // loop goes on all the same, as nothing may leave a window procedure.
  }
}

}  // namespace mi::app
