#pragma once

#include "platform/win32/windows_api.h"

namespace mi::app {

// Places a top-level window centred over its owner (over the work area of
// the monitor it is on, without one), and whole on that monitor's work area.
void CentreOverOwner(HWND window);

}  // namespace mi::app
