#pragma once

#include <chrono>
#include <memory>
#include <string>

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

  // What the side's lookup waits on (net/<side>/desktop_proxy.cpp): a
  // GCancellable on Linux, a manual-reset event on Windows.
  struct TSignal;
  TSignal& Signal() const { return *signal_; }

 private:
  std::unique_ptr<TSignal> signal_;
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
