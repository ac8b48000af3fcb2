/*
 * Converts the 96 DPI layout to a display's pixels and finds the DPI to convert for. Boxes and
 * places go through ScaleToDpi, so they round alike.
 */
#include "app/win32/dpi_scale.h"

namespace mi::app {

int ScaleToDpi(int pixels, int dpi) { return ::MulDiv(pixels, dpi, kLayoutDpi); }

RECT ScaleBox(const layout::TBox& box, int dpi) {
  // The edges add scaled sizes to the scaled corner, so equal widths stay equal wherever a box
  // stands. At 120 DPI, x 5 and width 5 give 6 + 6 = 12, not the 13 of scaling 10.
  const int left = ScaleToDpi(box.x, dpi);
  const int top = ScaleToDpi(box.y, dpi);
  return {left, top, left + ScaleToDpi(box.width, dpi), top + ScaleToDpi(box.height, dpi)};
}

POINT ScalePlace(layout::TPlace place, int dpi) { return {ScaleToDpi(place.x, dpi), ScaleToDpi(place.y, dpi)}; }

int WindowDpi(HWND window) {
  // Windows 10 1607 and later; looked up so that older systems still start.
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && window) {
    if (const UINT dpi = getDpiForWindow(window); dpi > 0) return static_cast<int>(dpi);
  }
  // Without the function, a window or a usable answer, the screen's DPI serves, and 96 if that
  // fails too.
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kLayoutDpi;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

}  // namespace mi::app
