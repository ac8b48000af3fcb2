#include "platform/web_address.h"

#include "platform/ascii_text.h"

namespace mi::platform {

namespace {

// The host of what follows "scheme://": the authority (up to the first "/")
// without the user part (up to the first "@") and the port (from the first ":").
std::string_view HostOf(std::string_view rest) {
  std::string_view authority = rest.substr(0, rest.find('/'));
  if (auto at = authority.find('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return authority.substr(0, authority.find(':'));
}

}  // namespace

bool IsWebScheme(std::string_view scheme) {
  return (scheme.size() == 4 && StartsWithNoCase(scheme, "http")) ||
         (scheme.size() == 5 && StartsWithNoCase(scheme, "https"));
}

bool IsWebAddress(std::string_view address, TWebAddressRules rules) {
  std::string_view rest;
  if (StartsWithNoCase(address, "https://"))
    rest = address.substr(8);
  else if (StartsWithNoCase(address, "http://"))
    rest = address.substr(7);
  else
    return false;
  if (rest.empty()) return false;
  for (unsigned char c : address) {
    // Control characters have no place in an address and could confuse the
    // opener's or the request's own parsing.
    if (c < 0x20 || c == 0x7f) return false;
    if (c == ' ' && !rules.allowsBlanks) return false;
  }
  return !rules.needsHost || !HostOf(rest).empty();
}

}  // namespace mi::platform
