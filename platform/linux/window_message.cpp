#include "platform/window_message.h"

#include <X11/Xlib.h>
#include <memory>
#include <mutex>

namespace mi::platform {
namespace {

struct TDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using TDisplay = std::unique_ptr<Display, TDisplayCloser>;

// Xlib's error handler is process-wide: ours notes errors on our own
// connection and hands every other one to the handler it replaced.
std::mutex gPostMutex;
Display* gWatchedDisplay = nullptr;
bool gErrorSeen = false;
XErrorHandler gPreviousHandler = nullptr;

int NoteError(Display* display, XErrorEvent* error) {
  if (display == gWatchedDisplay) {
    gErrorSeen = true;
    return 0;
  }
  return gPreviousHandler ? gPreviousHandler(display, error) : 0;
}

// Runs calls on a connection of its own with our error handler in place;
// fails when the calls fail or draw an X error.
template <class Calls>
TStatus WithoutXError(Calls calls) {
  TDisplay display(XOpenDisplay(nullptr));
  if (!display)
    return TError{"The display cannot be opened"};

  std::lock_guard lock(gPostMutex);
  gWatchedDisplay = display.get();
  gErrorSeen = false;
  gPreviousHandler = XSetErrorHandler(NoteError);
  bool ok = calls(display.get());
  XSync(display.get(), False);  // any error of the calls arrives before this returns
  XSetErrorHandler(gPreviousHandler);
  gWatchedDisplay = nullptr;
  if (!ok || gErrorSeen)
    return TError{"The window does not exist or refused the call"};
  return {};
}

}  // namespace

TStatus PostWindowMessage(unsigned long windowId, int message) {
  if (windowId == 0)
    return TError{"No window was named"};
  return WithoutXError([&](Display* display) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(display, kWindowMessageAtom, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = message;
    // An empty event mask delivers the event to the client that created the window.
    return XSendEvent(display, windowId, False, NoEventMask, &event) != 0;
  });
}

bool WindowExists(unsigned long windowId) {
  if (windowId == 0)
    return false;
  return WithoutXError([&](Display* display) {
           XWindowAttributes attributes;
           return XGetWindowAttributes(display, windowId, &attributes) != 0;
         })
      .Ok();
}

TStatus ActivateWindow(unsigned long windowId) {
  if (windowId == 0)
    return TError{"No window was named"};
  return WithoutXError([&](Display* display) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // on the user's behalf, as a task bar asks
    event.xclient.data.l[1] = CurrentTime;
    XMapRaised(display, windowId);
    return XSendEvent(display, DefaultRootWindow(display), False,
                      SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
  });
}

}  // namespace mi::platform
