#pragma once

#include "app/win32/window_procedure_guard.h"
#include "platform/win32/windows_api.h"

namespace mi::app {

// CallGuarded for a window procedure's answer: what escapes work is
// reported and the message answered with onException.
template <class TWork>
LRESULT Guarded(LRESULT onException, TWork&& work) noexcept {
  LRESULT result = onException;
  CallGuarded([&] { result = work(); });
  return result;
}

}  // namespace mi::app
