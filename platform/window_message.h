#pragma once

#include "platform/result.h"

namespace mi::platform {

// The X11 atom that marks our window messages: a ClientMessage of this type
// carries the message number in data.l[0]. Receivers intern the same name.
inline constexpr const char* kWindowMessageAtom = "MI_WINDOW_MESSAGE";

// Posts `message` to the window `windowId` (an X11 window; on Windows a
// window handle, with both parameters 0), usually another program's, and
// does not wait for it to be handled. Fails when the window does not exist or
// the post fails. On X11 it opens its own connection to $DISPLAY (no display:
// a failure), and calls are serialised: a temporary X error handler catches a
// window that has gone, which would otherwise end the process.
TStatus PostWindowMessage(unsigned long windowId, int message);

// True while the window `windowId` exists; false once it has gone, or (X11)
// when there is no display.
bool WindowExists(unsigned long windowId);

// Brings the window `windowId` to the front, restored if minimised, as the
// user asked for it (a second start of the installer): on X11 the window
// manager's _NET_ACTIVE_WINDOW request, on Windows SetForegroundWindow.
TStatus ActivateWindow(unsigned long windowId);

}  // namespace mi::platform
