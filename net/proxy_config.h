#pragma once

#include <optional>
#include <string>

namespace mi::net {

class TProxyLookupCancel;

// The proxy a request goes through. The environment (http_proxy,
// https_proxy, all_proxy, no_proxy, lower case before upper case) decides
// when any of its proxy variables is set, as for the command-line tools
// started from the same shell; otherwise the desktop's settings do, through
// GIO's proxy resolver (manual, automatic configuration, ignored hosts).
struct TProxyChoice {
  // Empty: straight to the server. Otherwise scheme://host:port, the
  // address's user and password kept apart.
  std::string address;
  std::string user, password;  // from the proxy address, percent-decoded
  bool Direct() const { return address.empty(); }
};

// url: an http or https address; host and port as the request connects
// (port 0: the scheme's default). A desktop lookup ends early when cancel
// is cancelled, and after kProxyLookupLimit in any case.
TProxyChoice ProxyFor(const std::string& url, bool secure, const std::string& host, long port,
                      const TProxyLookupCancel* cancel = nullptr);

// The same for an address given whole.
TProxyChoice ProxyForAddress(const std::string& url, const TProxyLookupCancel* cancel = nullptr);

// The parts, for tests.
struct TProxyEnvironment {
  std::string http, https, all, noProxy;
  bool Any() const { return !http.empty() || !https.empty() || !all.empty(); }
};
TProxyEnvironment ReadProxyEnvironment();
// The environment's proxy for a request: nullopt when it has no say (no
// proxy variable set), "" for a direct connection.
std::optional<std::string> EnvironmentProxy(const TProxyEnvironment& env, bool secure,
                                            const std::string& host, long port);
// Whether a no_proxy list names the host: "*", a host or a domain suffix
// (with or without a leading "." or "*."), each optionally with ":port".
bool NoProxyMatches(const std::string& noProxy, const std::string& host, long port);
// The address the desktop's resolver (and so an automatic configuration
// script) is given: an https address only as scheme, host and port.
std::string LookupAddress(const std::string& url, bool secure, const std::string& host, long port);
// A proxy as given (scheme optional, http assumed) split into a normalised
// address and its user and password; nullopt for an address that is no
// usable proxy.
std::optional<TProxyChoice> ParseProxy(const std::string& proxy);

}  // namespace mi::net
