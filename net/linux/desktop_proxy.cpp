#include "net/desktop_proxy.h"

#include <gio/gio.h>
#include <memory>

namespace mi::net {

namespace {

// Shared with the resolver's callback, which may come after the caller has
// given up waiting.
struct TLookup {
  bool done = false;
  gchar** proxies = nullptr;
  ~TLookup() { g_strfreev(proxies); }
};

void OnLookedUp(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<TLookup>> lookup(static_cast<std::shared_ptr<TLookup>*>(data));
  GError* error = nullptr;
  (*lookup)->proxies = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(source), result, &error);
  // A failed or cancelled lookup means a direct connection, as the desktop's
  // own programs do; its reason is of no use to anybody here.
  g_clear_error(&error);
  (*lookup)->done = true;
}

gboolean CancelOnLimit(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

void CancelLinked(GCancellable*, gpointer local) {
  g_cancellable_cancel(G_CANCELLABLE(local));
}

// Only wakes the wait: a resolver that ignores the cancel is not waited on.
gboolean WakeOnCancel(GCancellable*, gpointer) {
  return G_SOURCE_REMOVE;
}

template <typename T>
struct TUnref {
  void operator()(T* object) const { g_object_unref(object); }
};

struct TContextUnref {
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
};

struct TSourceDestroy {
  void operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
  }
};

// A resolver that ignores cancelling is not waited for beyond this.
constexpr guint kCancelGraceMs = 500;

}  // namespace

struct TProxyLookupCancel::TSignal {
  GCancellable* cancellable = g_cancellable_new();
};

TProxyLookupCancel::TProxyLookupCancel() : signal_(std::make_unique<TSignal>()) {}
TProxyLookupCancel::~TProxyLookupCancel() {
  g_object_unref(signal_->cancellable);
}
void TProxyLookupCancel::Cancel() {
  g_cancellable_cancel(signal_->cancellable);
}
bool TProxyLookupCancel::Cancelled() const {
  return g_cancellable_is_cancelled(signal_->cancellable);
}

std::string DesktopProxy(const std::string& url, const TProxyLookupCancel* cancel,
                         std::chrono::milliseconds limit) {
  GProxyResolver* resolver = g_proxy_resolver_get_default();  // not owned
  if (!resolver)
    return "";
  // The lookup's own context: its answer is handled here, on the caller's
  // thread, and nothing else of the thread's (the window's events) runs.
  std::unique_ptr<GMainContext, TContextUnref> context(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  // The limit cancels this lookup only; the caller's cancel is linked to it.
  std::unique_ptr<GCancellable, TUnref<GCancellable>> local(g_cancellable_new());
  const gulong link = cancel ? g_cancellable_connect(cancel->Signal().cancellable, G_CALLBACK(CancelLinked),
                                                     local.get(), nullptr)
                             : 0;
  std::unique_ptr<GSource, TSourceDestroy> timer(
      g_timeout_source_new(static_cast<guint>(limit.count())));
  g_source_set_callback(timer.get(), &CancelOnLimit, local.get(), nullptr);
  g_source_attach(timer.get(), context.get());
  std::unique_ptr<GSource, TSourceDestroy> woken(g_cancellable_source_new(local.get()));
  g_source_set_callback(woken.get(), G_SOURCE_FUNC(&WakeOnCancel), nullptr, nullptr);
  g_source_attach(woken.get(), context.get());

  auto lookup = std::make_shared<TLookup>();
  g_proxy_resolver_lookup_async(resolver, url.c_str(), local.get(), &OnLookedUp,
                                new std::shared_ptr<TLookup>(lookup));
  gint64 giveUp = 0;
  while (!lookup->done) {
    if (g_cancellable_is_cancelled(local.get())) {
      const gint64 now = g_get_monotonic_time();
      if (giveUp == 0)
        giveUp = now + kCancelGraceMs * 1000;
      // The callback, should it still come, owns its share of the state.
      if (now >= giveUp)
        break;
      g_main_context_iteration(context.get(), FALSE);
      g_usleep(10 * 1000);
      continue;
    }
    g_main_context_iteration(context.get(), TRUE);
  }
  if (cancel)
    g_cancellable_disconnect(cancel->Signal().cancellable, link);
  timer.reset();
  woken.reset();
  g_main_context_pop_thread_default(context.get());
  if (!lookup->done || !lookup->proxies || g_cancellable_is_cancelled(local.get()))
    return "";
  const std::string first = lookup->proxies[0] ? lookup->proxies[0] : "";
  return first.rfind("direct://", 0) == 0 ? "" : first;
}

}  // namespace mi::net
