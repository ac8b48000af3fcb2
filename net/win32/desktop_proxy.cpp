#include "net/desktop_proxy.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // libstdc++ may have defined it already
#endif
#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <mutex>
#include <optional>

#include "net/auto_config_proxy.h"
#include "net/internet_settings_proxy.h"
#include "net/url.h"
#include "platform/wide_text.h"

namespace mi::net {

namespace {

using platform::Utf8ToWide;
using platform::WideToUtf8;

// What the resolver's callback leaves for the waiting caller. Shared with
// the callback, which may come after the caller has given up waiting.
struct TAutoLookup {
  TAutoLookup() : done(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~TAutoLookup() { ::CloseHandle(done); }
  HANDLE done;
  std::mutex mutex;
  std::optional<std::string> proxy;  // none: the lookup failed
};

std::optional<std::string> FirstProxy(HINTERNET resolver) {
  WINHTTP_PROXY_RESULT result{};
  if (::WinHttpGetProxyResult(resolver, &result) != ERROR_SUCCESS) return std::nullopt;
  std::string proxy;
  // The script's first choice; "DIRECT" is one without a proxy.
  if (result.cEntries > 0 && result.pEntries[0].fProxy && result.pEntries[0].pwszProxy) {
    const WINHTTP_PROXY_RESULT_ENTRY& entry = result.pEntries[0];
    const char* scheme = entry.ProxyScheme == INTERNET_SCHEME_HTTPS ? "https://" : "http://";
    proxy = scheme + WideToUtf8(entry.pwszProxy) + ":" + std::to_string(entry.ProxyPort);
  }
  ::WinHttpFreeProxyResult(&result);
  return proxy;
}

// Called once per lookup, on a thread of WinHTTP's: with the answer, with an
// error, or cancelled as the resolver is closed.
void CALLBACK OnResolved(HINTERNET resolver, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
  std::unique_ptr<std::shared_ptr<TAutoLookup>> lookup(reinterpret_cast<std::shared_ptr<TAutoLookup>*>(context));
  if (!lookup) return;
  // A failed lookup means a direct connection, as the desktop's own programs do.
  if (status == WINHTTP_CALLBACK_STATUS_GETPROXYFORURL_COMPLETE) {
    std::optional<std::string> proxy = FirstProxy(resolver);
    std::lock_guard lock((*lookup)->mutex);
    (*lookup)->proxy = std::move(proxy);
  }
  ::SetEvent((*lookup)->done);
}

struct TInternetHandleClose {
  void operator()(void* handle) const { ::WinHttpCloseHandle(handle); }
};
using TInternetHandle = std::unique_ptr<void, TInternetHandleClose>;

struct TIeConfig {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  ~TIeConfig() {
    for (LPWSTR text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass})
      if (text) ::GlobalFree(text);
  }
};

std::string Text(LPCWSTR text) { return text ? WideToUtf8(text) : ""; }

}  // namespace

TProxyLookupCancel::TProxyLookupCancel() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
TProxyLookupCancel::~TProxyLookupCancel() { platform::CloseNativeHandle(event_); }
void TProxyLookupCancel::Cancel() { ::SetEvent(event_); }
bool TProxyLookupCancel::Cancelled() const { return ::WaitForSingleObject(event_, 0) == WAIT_OBJECT_0; }

std::optional<std::string> AutoConfigProxy(const std::string& url, const std::string& scriptUrl,
                                           const TProxyLookupCancel* cancel, std::chrono::milliseconds limit) {
  if (cancel && cancel->Cancelled()) return std::nullopt;
  TInternetHandle session(::WinHttpOpen(L"mini-installer", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                        WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
  if (!session) return std::nullopt;
  const int ms = static_cast<int>(limit.count());
  ::WinHttpSetTimeouts(session.get(), ms, ms, ms, ms);  // the script's download
  HINTERNET opened = nullptr;
  if (::WinHttpCreateProxyResolver(session.get(), &opened) != ERROR_SUCCESS) return std::nullopt;
  TInternetHandle resolver(opened);
  if (::WinHttpSetStatusCallback(resolver.get(), &OnResolved,
                                 WINHTTP_CALLBACK_FLAG_REQUEST_ERROR | WINHTTP_CALLBACK_FLAG_GETPROXYFORURL_COMPLETE,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK)
    return std::nullopt;

  WINHTTP_AUTOPROXY_OPTIONS options{};
  const std::wstring script = Utf8ToWide(scriptUrl);
  if (script.empty()) {
    options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  } else {
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = script.c_str();
  }
  options.fAutoLogonIfChallenged = FALSE;  // the session's own login is not for this

  auto lookup = std::make_shared<TAutoLookup>();
  auto* context = new std::shared_ptr<TAutoLookup>(lookup);
  const std::wstring address = Utf8ToWide(url);
  if (::WinHttpGetProxyForUrlEx(resolver.get(), address.c_str(), &options, reinterpret_cast<DWORD_PTR>(context)) !=
      ERROR_IO_PENDING) {
    delete context;  // refused at once: no callback comes
    return std::nullopt;
  }
  HANDLE waits[2] = {lookup->done, cancel ? cancel->Handle() : nullptr};
  const DWORD woken = ::WaitForMultipleObjects(cancel ? 2 : 1, waits, FALSE, static_cast<DWORD>(ms));
  // Closing the resolver cancels a lookup still running; its callback then
  // comes with the cancel and frees its share of the state.
  resolver.reset();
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
