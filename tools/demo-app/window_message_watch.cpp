/*
 * Picks one kind of X11 client message out of a GTK window's event stream and hands its number to
 * a callback. A filter on the GDK window sees the native events, and a heap-allocated watch
 * carries the atom to match and the callback. The window has to be realised first; otherwise there
 * is nothing to attach to and the call does nothing.
 */
#include "tools/demo-app/window_message_watch.h"

// Before the X11 headers, whose macros (Status, Bool) would rename our names.
#include "platform/window_message.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace mi::tools {
namespace {

struct TWatch {
  Atom messageType;
  std::function<void(long)> onMessage;
};

GdkFilterReturn FilterWindowMessage(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* event = static_cast<XEvent*>(native);
  auto* watch = static_cast<TWatch*>(data);
  // Format 32 means the payload is an array of longs, which the read of l[0] below depends on.
  if (event->type != ClientMessage || event->xclient.message_type != watch->messageType ||
      event->xclient.format != 32)
    return GDK_FILTER_CONTINUE;
  watch->onMessage(event->xclient.data.l[0]);
  // Ends GDK's handling of the event; other events continue untouched.
  return GDK_FILTER_REMOVE;
}

void ForgetWatch(gpointer data, GObject*) {
  delete static_cast<TWatch*>(data);
}

GdkWindow* X11GdkWindowOf(GtkWidget* window) {
  // Null before the widget is realised; the type check also turns away windows of other backends,
  // such as Wayland.
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  return gdkWindow && GDK_IS_X11_WINDOW(gdkWindow) ? gdkWindow : nullptr;
}

}  // namespace

unsigned long X11WindowIdOf(GtkWidget* window) {
  GdkWindow* gdkWindow = X11GdkWindowOf(window);
  return gdkWindow ? GDK_WINDOW_XID(gdkWindow) : 0;
}

void WatchWindowMessages(GtkWidget* window, std::function<void(long)> onMessage) {
  GdkWindow* gdkWindow = X11GdkWindowOf(window);
  if (!gdkWindow) return;
  // False creates the atom if it doesn't exist yet, so the watch may start before any sender.
  Atom messageType = XInternAtom(GDK_WINDOW_XDISPLAY(gdkWindow), mi::platform::kWindowMessageAtom, False);
  auto* watch = new TWatch{messageType, std::move(onMessage)};
  gdk_window_add_filter(gdkWindow, FilterWindowMessage, watch);
  // The filter goes with the window; the watch is freed with it.
  g_object_weak_ref(G_OBJECT(gdkWindow), ForgetWatch, watch);
}

}  // namespace mi::tools
