#pragma once

#include "app/core/wizard_layout.h"
#include "platform/win32/windows_api.h"

namespace mi::app {

// The layout's pixels are those of a 96 DPI display (100 %).
inline constexpr int kLayoutDpi = 96;

// Layout pixels in the pixels of a display of dpi, rounded to the nearest.
int ScaleToDpi(int pixels, int dpi);
RECT ScaleBox(const layout::TBox& box, int dpi);
POINT ScalePlace(layout::TPlace place, int dpi);

// The DPI the window is shown at: its monitor's (GetDpiForWindow) where the
// system has per-monitor DPI, else the desktop's.
int WindowDpi(HWND window);

}  // namespace mi::app
