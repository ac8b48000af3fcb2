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

}  // namespace

bool PostWindowMessage(unsigned long windowId, int message) {
  if (windowId == 0) return false;
  TDisplay display(XOpenDisplay(nullptr));
  if (!display) return false;

  std::lock_guard lock(gPostMutex);
  gWatchedDisplay = display.get();
  gErrorSeen = false;
  gPreviousHandler = XSetErrorHandler(NoteError);

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = windowId;
  event.xclient.message_type = XInternAtom(display.get(), kWindowMessageAtom, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = message;
  // An empty event mask delivers the event to the client that created the window.
  Status sent = XSendEvent(display.get(), windowId, False, NoEventMask, &event);
  XSync(display.get(), False);  // any error of the send arrives before this returns

  XSetErrorHandler(gPreviousHandler);
  gWatchedDisplay = nullptr;
  return sent != 0 && !gErrorSeen;
}

}  // namespace mi::platform
