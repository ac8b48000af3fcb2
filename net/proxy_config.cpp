/*
 * Decides which proxy a request goes through. ProxyForAddress splits the address and passes it to
 * ProxyFor, which reads the environment first and asks DesktopProxy only when EnvironmentProxy
 * gives no answer at all. The text found is split by ParseProxy into an address and decoded
 * credentials; an empty text means a direct connection. The variables are read again for each
 * request.
 */
#include "net/proxy_config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "net/desktop_proxy.h"
#include "net/url.h"
#include "platform/ascii_text.h"

namespace mi::net {

namespace {

// The lower-case variable first, as curl, wget and GLib read them.
std::string Variable(const char* lower, const char* upper) {
  for (const char* name : {lower, upper}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so the upper-case name still gets its
    // turn.
    if (value && *value) return TrimBlanks(value);
  }
  return "";
}

long ReadNumber(const std::string& text) {
  // At most five digits get through, so std::stol cannot overflow; "70000" passes here and is
  // refused by the range check below. -1 stands for anything that is not a port, an empty text
  // included.
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return -1;
  const long value = std::stol(text);
  return value <= 65535 ? value : -1;
}

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must be there: "%40" becomes "@", while a cut-off "%4" or a stray "%" is
    // kept as it stands.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The setting without its user information: a password in it must not
// reach libcurl's messages.
std::string WithoutUserInfo(const std::string& proxy) {
  const auto sep = proxy.find("://");
  const std::size_t start = sep == std::string::npos ? 0 : sep + 3;
  // The last "@" ends the user information, as in ParseProxy, so a password containing a raw "@"
  // is removed whole.
  const auto at = proxy.rfind('@');
  if (at == std::string::npos || at < start) return proxy;
  return proxy.substr(0, start) + proxy.substr(at + 1);
}

}  // namespace

std::optional<TProxyChoice> ParseProxy(const std::string& proxy) {
  TProxyChoice choice;
  std::string rest = TrimBlanks(proxy);
  std::string scheme = "http";
  if (const auto sep = rest.find("://"); sep != std::string::npos) {
    scheme = platform::LowerAscii(rest.substr(0, sep));
    rest = rest.substr(sep + 3);
  }
  long defaultPort = 0;
  if (scheme == "http") defaultPort = 80;
  else if (scheme == "https") defaultPort = 443;
  else if (scheme == "socks4" || scheme == "socks4a" || scheme == "socks5" || scheme == "socks5h")
    defaultPort = 1080;
  else
    return std::nullopt;
  // The path is cut off before "@" is looked for, so an "@" in the path is not taken for the end
  // of user information.
  rest = rest.substr(0, rest.find('/'));
  if (const auto at = rest.rfind('@'); at != std::string::npos) {
    const std::string userInfo = rest.substr(0, at);
    rest = rest.substr(at + 1);
    const auto colon = userInfo.find(':');
    // Decoding comes after the split, so an encoded colon ("%3A") stays part of the user name.
    // Without a colon, substr takes the whole text as the user and the password is left unset.
    choice.user = PercentDecode(userInfo.substr(0, colon));
    if (colon != std::string::npos) choice.password = PercentDecode(userInfo.substr(colon + 1));
  }
  std::string host = rest;
  long port = defaultPort;
  // A bracketed IPv6 address keeps its colons.
  const auto close = rest.rfind(']');
  const auto colon = rest.rfind(':');
  if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
    host = rest.substr(0, colon);
    port = ReadNumber(rest.substr(colon + 1));
  }
  if (host.empty() || port <= 0) return std::nullopt;
  choice.address = scheme + "://" + platform::LowerAscii(host) + ":" + std::to_string(port);
  return choice;
}

TProxyEnvironment ReadProxyEnvironment() {
  TProxyEnvironment env;
  env.http = Variable("http_proxy", "HTTP_PROXY");
  env.https = Variable("https_proxy", "HTTPS_PROXY");
  env.all = Variable("all_proxy", "ALL_PROXY");
  env.noProxy = Variable("no_proxy", "NO_PROXY");
  return env;
}

bool NoProxyMatches(const std::string& noProxy, const std::string& host, long port) {
  const std::string name = platform::LowerAscii(host);
  std::size_t start = 0;
  // The last entry sets start to size + 1, which ends the loop. Separators in a row, as in "a, b",
  // only yield empty entries, skipped below.
  while (start <= noProxy.size()) {
    std::size_t end = noProxy.find_first_of(", ", start);
    if (end == std::string::npos) end = noProxy.size();
    std::string entry = platform::LowerAscii(TrimBlanks(noProxy.substr(start, end - start)));
    start = end + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    long entryPort = 0;
    const auto close = entry.rfind(']');
    const auto colon = entry.rfind(':');
    // A port is split off only when the entry has a single colon, so a bare IPv6 address such as
    // "fe80::1" stays whole.
    if (colon != std::string::npos && (close == std::string::npos || colon > close) &&
        entry.find(':') == colon) {
      entryPort = ReadNumber(entry.substr(colon + 1));
      entry.resize(colon);
      // An entry with an unreadable port is dropped rather than applied to every port of its host.
      if (entryPort < 0) continue;
    }
    if (entry.empty()) continue;  // ":443" names no host
    if (entryPort != 0 && entryPort != port) continue;
    // "*.example.com" becomes ".example.com" and is then handled by the leading-dot case.
    if (entry.rfind("*.", 0) == 0) entry.erase(0, 1);
    if (entry.front() == '.') {
      // ".example.com" names the domain and the hosts below it.
      if (name == entry.substr(1) ||
          (name.size() > entry.size() && name.compare(name.size() - entry.size(), entry.size(), entry) == 0))
        return true;
      continue;
    }
    if (name == entry) return true;
    if (name.size() > entry.size() && name[name.size() - entry.size() - 1] == '.' &&
        name.compare(name.size() - entry.size(), entry.size(), entry) == 0)
      return true;
  }
  return false;
}

std::optional<std::string> EnvironmentProxy(const TProxyEnvironment& env, bool secure,
                                            const std::string& host, long port) {
  // No value and an empty string differ: the first lets ProxyFor ask the desktop, the second
  // settles on a direct connection.
  if (!env.Any()) return std::nullopt;
  if (port == 0) port = secure ? 443 : 80;
  if (NoProxyMatches(env.noProxy, host, port)) return std::string();
  const std::string& own = secure ? env.https : env.http;
  // When both the scheme's own variable and the general one are empty, the result is an empty
  // string, so the desktop is still not asked.
  return own.empty() ? env.all : own;
}

std::string LookupAddress(const std::string& url, bool secure, const std::string& host, long port) {
  if (!secure) return url;
  // Path and query of an https address are for the server alone.
  if (port == 0) port = 443;
  return "https://" + host + ":" + std::to_string(port) + "/";
}

TProxyChoice ProxyFor(const std::string& url, bool secure, const std::string& host, long port,
                      const TProxyLookupCancel* cancel) {
  const std::optional<std::string> fromEnvironment =
      EnvironmentProxy(ReadProxyEnvironment(), secure, host, port);
  const std::string proxy =
      fromEnvironment ? *fromEnvironment : DesktopProxy(LookupAddress(url, secure, host, port), cancel);
  if (proxy.empty()) return {};
  if (auto parsed = ParseProxy(proxy)) return *parsed;
  // An unusable setting fails the request at the proxy rather than quietly
  // going around it.
  TProxyChoice unusable;
  // The address is passed on although ParseProxy refused it; an empty one would mean a direct
  // connection.
  unusable.address = WithoutUserInfo(proxy);
  return unusable;
}

}  // namespace mi::net

namespace mi::net {

TProxyChoice ProxyForAddress(const std::string& url, const TProxyLookupCancel* cancel) {
  const TUrlParts parts = ParseUrl(url);
  const bool secure = parts.scheme == "https";
  // ReadNumber gives -1 for an address without a port; raised to 0, it makes the functions above
  // use the scheme's default, 443 or 80.
  return ProxyFor(url, secure, parts.host, std::max(ReadNumber(parts.port), 0L), cancel);
}

}  // namespace mi::net
