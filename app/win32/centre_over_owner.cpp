/*
 * Works in screen pixels: it measures the window, picks the owner's monitor, centres the window
 * over the owner, then clamps the result to the work area.
 */
#include "app/win32/centre_over_owner.h"

#include <algorithm>

namespace mi::app {

void CentreOverOwner(HWND window) {
  RECT own;
  if (!::GetWindowRect(window, &own)) return;
  HWND owner = ::GetWindow(window, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  RECT over = work;
  // A minimised owner has no useful place on the screen, so the work area stands in for it.
  if (owner && !::IsIconic(owner)) ::GetWindowRect(owner, &over);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // An owner from 100 to 900 and a window 400 wide give 100 + (800 - 400) / 2 = 300.
  int x = over.left + ((over.right - over.left) - width) / 2;
  int y = over.top + ((over.bottom - over.top) - height) / 2;
  // A window larger than the work area keeps its top left corner on it.
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace mi::app
