#pragma once

#include <utility>

namespace mi::app {

// Inside a window procedure: an exception must not unwind through the
// system's frames that called it. It goes to the application's exception
// event (the tracker's crash hit), and the message loop goes on.
void ReportWindowProcedureException() noexcept;

template <class Fn>
void CallGuarded(Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (...) {
    ReportWindowProcedureException();
  }
}

}  // namespace mi::app
