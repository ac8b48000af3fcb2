#include "platform/window_message.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <cstdint>

#include "platform/win32/win32_error.h"

namespace mi::platform {

namespace {

// Window handles carry 32 significant bits and are sign-extended back
// (which is why a decimal handle on the command line is enough).
HWND WindowOf(unsigned long windowId) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(windowId)));
}

}  // namespace

TStatus PostWindowMessage(unsigned long windowId, int message) {
  if (windowId == 0) return TError{"No window was named"};
  // A number that names no window (any more) is refused, rather than posting
  // into whatever the system might make of it.
  HWND window = WindowOf(windowId);
  if (!::IsWindow(window)) return TError{"The window does not exist", ERROR_INVALID_WINDOW_HANDLE};
  if (!::PostMessageW(window, static_cast<UINT>(message), 0, 0))
    return LastWin32Error("The window refused the message");
  return {};
}

bool WindowExists(unsigned long windowId) { return windowId != 0 && ::IsWindow(WindowOf(windowId)); }

TStatus ActivateWindow(unsigned long windowId) {
  HWND window = WindowOf(windowId);
  if (windowId == 0 || !::IsWindow(window)) return TError{"The window does not exist", ERROR_INVALID_WINDOW_HANDLE};
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  // A program the user has just started may hand the foreground on.
  if (!::SetForegroundWindow(window)) return TError{"The window was not brought to the front"};
  return {};
}

}  // namespace mi::platform
