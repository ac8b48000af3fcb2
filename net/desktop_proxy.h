#pragma once

#include <chrono>
#include <string>

#ifdef _WIN32
#include "platform/native_handle.h"
#else
typedef struct _GCancellable GCancellable;
#endif

namespace mi::net {

// Lets another thread end a desktop proxy lookup early. Once cancelled it
// stays so: every later lookup given it ends at once.
class TProxyLookupCancel {
 public:
  TProxyLookupCancel();
  ~TProxyLookupCancel();
  TProxyLookupCancel(const TProxyLookupCancel&) = delete;
  TProxyLookupCancel& operator=(const TProxyLookupCancel&) = delete;

  void Cancel();  // any thread
  bool Cancelled() const;
#ifdef _WIN32
  mi::platform::TNativeHandle Handle() const { return event_; }  // a manual-reset event

 private:
  mi::platform::TNativeHandle event_;
#else
  GCancellable* Handle() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
#endif
};

// An automatic configuration script runs outside our control and may loop or
// stall: the lookup gives up after this and the request goes direct.
inline constexpr std::chrono::milliseconds kProxyLookupLimit{4000};

// The desktop's proxy for the address, on the calling thread (Linux: GIO's
// resolver; Windows: the user's Internet settings and WinHTTP's automatic
// configuration); "" for a direct connection, and when the resolver fails,
// is cancelled or takes longer than limit.
std::string DesktopProxy(const std::string& url, const TProxyLookupCancel* cancel = nullptr,
                         std::chrono::milliseconds limit = kProxyLookupLimit);

}  // namespace mi::net
