#include "net/desktop_proxy.h"

#include "platform/win32/windows_api.h"
#include <winhttp.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include "net/auto_config_proxy.h"
#include "net/internet_settings_proxy.h"
#include "net/url.h"
#include "platform/background_thread.h"
#include "platform/native_handle.h"
#include "platform/win32/wide_text.h"

namespace mi::net {

namespace {

using platform::Widen;
using platform::Narrow;

// A resolver that ignores its cancel is not waited for beyond this.
constexpr DWORD kCancelGraceMs = 500;

// One automatic configuration lookup, shared by the caller and the thread
// that runs it, which may outlive the caller's wait.
struct TAutoLookup {
  TAutoLookup() : done(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~TAutoLookup() {
    ::CloseHandle(done);
    if (session) ::WinHttpCloseHandle(session);
  }
  HANDLE done;
  std::mutex mutex;
  HINTERNET session = nullptr;       // closed by whoever is done with it first
  std::optional<std::string> proxy;  // none: the lookup failed
  int waiting = 1;                   // callers still waiting for it
};

// Lookups under way, by address, script and limit (the script download's
// time-outs). The ad fetches start together and ask the same; each lookup's
// thread costs its stack (a whole MiB under wine), so those that ask the
// same at once share one.
using TLookupKey = std::tuple<std::string, std::string, int>;
std::mutex underWayMutex;
std::map<TLookupKey, std::weak_ptr<TAutoLookup>> underWay;

// The lookup of the same under way that no caller gave up on yet, now
// waited for by one more; else a new one, for this caller to start (fresh).
std::shared_ptr<TAutoLookup> JoinOrRegister(const TLookupKey& key, bool& fresh) {
  std::lock_guard lock(underWayMutex);
  std::erase_if(underWay, [](const auto& entry) { return entry.second.expired(); });
  if (const auto found = underWay.find(key); found != underWay.end()) {
    if (auto lookup = found->second.lock()) {
      std::lock_guard lookupLock(lookup->mutex);
      if (lookup->waiting > 0 && ::WaitForSingleObject(lookup->done, 0) != WAIT_OBJECT_0) {
        ++lookup->waiting;
        fresh = false;
        return lookup;
      }
    }
  }
  auto lookup = std::make_shared<TAutoLookup>();
  underWay[key] = lookup;
  fresh = true;
  return lookup;
}

// The first proxy of a WinHTTP proxy list ("host:port;host2:port" or with
// "scheme=" entries), "" for none.
std::string FirstOfList(LPCWSTR list, bool secure) {
  return list ? ProxyFromList(Narrow(list), secure) : "";
}

// Runs on the lookup's own thread: WinHTTP's resolver blocks while it
// fetches and runs the script (wine has only this synchronous form).
void Resolve(const std::shared_ptr<TAutoLookup>& lookup, const std::wstring& url, const std::wstring& script,
             bool secure) {
  platform::NameCurrentThread("mi-proxy-lookup");
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (script.empty()) {
    options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  } else {
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = script.c_str();
  }
  options.fAutoLogonIfChallenged = FALSE;  // the session's own login is not for this
  HINTERNET session = nullptr;
  {
    std::lock_guard lock(lookup->mutex);
    session = lookup->session;
  }
  WINHTTP_PROXY_INFO info{};
  // A session the caller closed meanwhile fails the call, as it should.
  const bool found = session && ::WinHttpGetProxyForUrl(session, url.c_str(), &options, &info);
  {
    std::lock_guard lock(lookup->mutex);
    if (found)
      lookup->proxy =
          info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY ? FirstOfList(info.lpszProxy, secure) : "";
    if (lookup->session) ::WinHttpCloseHandle(std::exchange(lookup->session, nullptr));
  }
  if (info.lpszProxy) ::GlobalFree(info.lpszProxy);
  if (info.lpszProxyBypass) ::GlobalFree(info.lpszProxyBypass);
  ::SetEvent(lookup->done);
}

struct TIeConfig {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  ~TIeConfig() {
    for (LPWSTR text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass})
      if (text) ::GlobalFree(text);
  }
};

std::string Text(LPCWSTR text) { return text ? Narrow(text) : ""; }

}  // namespace

struct TProxyLookupCancel::TSignal {
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

TProxyLookupCancel::TProxyLookupCancel() : signal_(std::make_unique<TSignal>()) {}
TProxyLookupCancel::~TProxyLookupCancel() { platform::CloseNativeHandle(signal_->event); }
void TProxyLookupCancel::Cancel() { ::SetEvent(signal_->event); }
bool TProxyLookupCancel::Cancelled() const { return ::WaitForSingleObject(signal_->event, 0) == WAIT_OBJECT_0; }

std::optional<std::string> AutoConfigProxy(const std::string& url, const std::string& scriptUrl,
                                           const TProxyLookupCancel* cancel, std::chrono::milliseconds limit) {
  if (cancel && cancel->Cancelled()) return std::nullopt;
  const int ms = static_cast<int>(limit.count());
  bool fresh = false;
  const std::shared_ptr<TAutoLookup> lookup = JoinOrRegister({url, scriptUrl, ms}, fresh);
  if (!lookup->done) return std::nullopt;
  std::thread worker;  // only when this call starts the lookup
  if (fresh) {
    HINTERNET session = ::WinHttpOpen(L"mini-installer", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                      WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session) {
      ::SetEvent(lookup->done);  // those that joined meanwhile get no answer too
      return std::nullopt;
    }
    ::WinHttpSetTimeouts(session, ms, ms, ms, ms);  // the script's download
    {
      std::lock_guard lock(lookup->mutex);
      lookup->session = session;
    }
    const bool secure = ParseUrl(url).scheme == "https";
    worker = std::thread(&Resolve, lookup, Widen(url), Widen(scriptUrl), secure);
  }

  HANDLE waits[2] = {lookup->done, cancel ? cancel->Signal().event : nullptr};
  const DWORD woken = ::WaitForMultipleObjects(cancel ? 2 : 1, waits, FALSE, static_cast<DWORD>(ms));
  {
    // Closing the session ends a script download under way, once no caller
    // waits for it any more.
    std::lock_guard lock(lookup->mutex);
    if (--lookup->waiting == 0 && woken != WAIT_OBJECT_0 && lookup->session)
      ::WinHttpCloseHandle(std::exchange(lookup->session, nullptr));
  }
  if (!worker.joinable()) {
    // Another caller's lookup: its thread is that caller's to end.
  } else if (woken == WAIT_OBJECT_0 || ::WaitForSingleObject(lookup->done, kCancelGraceMs) == WAIT_OBJECT_0) {
    worker.join();
  } else {
    // A script that runs on regardless (or that other callers still wait
    // for) cannot be stopped from here: its thread keeps its share of the
    // state and ends when the script does.
    worker.detach();
  }
  if (woken != WAIT_OBJECT_0) return std::nullopt;
  std::lock_guard lock(lookup->mutex);
  return lookup->proxy;
}

std::string DesktopProxy(const std::string& url, const TProxyLookupCancel* cancel, std::chrono::milliseconds limit) {
  TIeConfig ie;
  if (!::WinHttpGetIEProxyConfigForCurrentUser(&ie.config)) return "";
  const WINHTTP_CURRENT_USER_IE_PROXY_CONFIG& c = ie.config;
  // An automatic configuration that answers decides; one that fails leaves
  // the manual settings, as the desktop's browsers do.
  if (c.fAutoDetect || c.lpszAutoConfigUrl) {
    if (auto proxy = AutoConfigProxy(url, Text(c.lpszAutoConfigUrl), cancel, limit)) return *proxy;
    if (cancel && cancel->Cancelled()) return "";
  }
  const std::string list = Text(c.lpszProxy);
  if (list.empty()) return "";
  const TUrlParts parts = ParseUrl(url);
  if (BypassListMatches(Text(c.lpszProxyBypass), parts.host)) return "";
  return ProxyFromList(list, parts.scheme == "https");
}

}  // namespace mi::net
