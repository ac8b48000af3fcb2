/*
 * Splits addresses by plain text search and joins form fields into a query, without validating or
 * decoding anything.
 */
#include "net/url.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <utility>

#include "platform/ascii_text.h"

namespace mi::net {

namespace {

std::pair<std::string, std::string> SplitAtColon(std::string_view part) {
  auto colon = part.find(':');
  if (colon == std::string_view::npos) return {std::string(part), {}};
  return {std::string(part.substr(0, colon)), std::string(part.substr(colon + 1))};
}

// Without the cast, bytes above 127 would be negative where char is signed and count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

TUrlParts ParseUrl(std::string_view url) {
  TUrlParts parts;
  std::string_view rest = url;
  if (auto sep = rest.find("://"); sep != std::string_view::npos) {
    parts.scheme = platform::LowerAscii(std::string(rest.substr(0, sep)));
    rest.remove_prefix(sep + 3);
  }
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    parts.path.assign(rest.substr(slash));
    rest = rest.substr(0, slash);
  }
  if (auto at = rest.find('@'); at != std::string_view::npos) {
    std::tie(parts.user, parts.password) = SplitAtColon(rest.substr(0, at));
    rest.remove_prefix(at + 1);
  }
  std::tie(parts.host, parts.port) = SplitAtColon(rest);
  return parts;
}

std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string ParamsToQuery(const std::vector<std::string>* list) {
  if (!list || list->empty()) return {};
  // The list's text: every line ended by CR LF.
  std::string text;
  for (const auto& line : *list) text += line + "\r\n";
  // Removes the last line's CR LF, which would otherwise become a trailing "&": "a=1" and "b=2"
  // give "a=1&b=2".
  text = TrimBlanks(text);
  // A single field skips the joining, so a CR LF inside it stays.
  if (list->size() < 2) return text;
  std::string joined;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      joined += '&';
      ++i;
    } else {
      joined += text[i];
    }
  }
  return joined;
}

}  // namespace mi::net
