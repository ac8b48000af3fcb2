/*
 * Answers two questions about one request from Windows-style proxy settings: which proxy to use,
 * and whether the host is exempt from it. Entries cuts either list into non-empty pieces;
 * ProxyFromList picks the piece for the request's scheme, and BypassListMatches tries each piece
 * on the host with WildcardMatches. Nothing is kept between calls.
 */
#include "net/internet_settings_proxy.h"

#include <vector>

#include "platform/ascii_text.h"

namespace mi::net {

namespace {

std::vector<std::string> Entries(std::string_view list) {
  std::vector<std::string> entries;
  std::string entry;
  for (const char c : list) {
    if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // A moved-from string holds an unspecified value, so the clear below is what makes the next
      // entry start empty.
      if (!entry.empty()) entries.push_back(std::move(entry));
      entry.clear();
    } else {
      entry += c;
    }
  }
  if (!entry.empty()) entries.push_back(std::move(entry));
  return entries;
}

// "*" matches any run of characters, nothing else is special.
bool WildcardMatches(std::string_view pattern, std::string_view text) {
  // On a mismatch the latest star takes one more character and matching resumes behind it; earlier
  // stars need no second try. With "*.lan" and "a.b.lan", the first dot fits but "l" meets "b", so
  // the star grows until it covers "a.b".
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string ProxyFromList(std::string_view list, bool secure) {
  const std::string wanted = secure ? "https" : "http";
  std::string own, bare;
  for (const std::string& entry : Entries(list)) {
    const auto equals = entry.find('=');
    if (equals == std::string::npos) {
      if (bare.empty()) bare = entry;
    } else if (own.empty() && platform::LowerAscii(entry.substr(0, equals)) == wanted) {
      own = entry.substr(equals + 1);
    }
  }
  const std::string proxy = own.empty() ? bare : own;
  if (proxy.empty()) return "";
  return proxy.find("://") == std::string::npos ? "http://" + proxy : proxy;
}

bool BypassListMatches(std::string_view bypass, std::string_view host) {
  const std::string name = platform::LowerAscii(std::string(host));
  if (name.empty()) return false;
  for (std::string entry : Entries(bypass)) {
    entry = platform::LowerAscii(entry);
    if (entry == "<local>") {
      if (name.find('.') == std::string::npos) return true;
      continue;
    }
    if (const auto scheme = entry.find("://"); scheme != std::string::npos) entry.erase(0, scheme + 3);
    if (WildcardMatches(entry, name)) return true;
  }
  return false;
}

}  // namespace mi::net
