#pragma once

#include <functional>

typedef struct _GtkWidget GtkWidget;

namespace mi::tools {

// The X11 window id of a realised top-level GTK window (X11 backend only);
// 0 when it has none.
unsigned long X11WindowIdOf(GtkWidget* window);

// Calls `onMessage` on the UI thread with the number of every window message
// (platform/window_message.h) that arrives at `window`. The watch lasts as
// long as the window.
void WatchWindowMessages(GtkWidget* window, std::function<void(long)> onMessage);

}  // namespace mi::tools
