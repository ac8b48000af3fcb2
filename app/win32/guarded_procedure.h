#pragma once

#include "platform/win32/windows_api.h"

namespace mi::app {

// Inside a catch block: hands the exception in flight to the application's
// exception event (the tracker's crash hit), or writes it to standard error
// while none is set.
void ReportEscapedException();

// Runs a window procedure's work. Nothing may unwind through user32's frames
// that called the procedure: what escapes the work is reported, the message
// answered with onException, and the loop goes on.
template <class TWork>
LRESULT Guarded(LRESULT onException, TWork&& work) noexcept {
  try {
    return work();
  } catch (...) {
    ReportEscapedException();
    return onException;
  }
}

}  // namespace mi::app
