/*
 * Accepts an address by its scheme, the character after it and its bytes, and only then has the
 * URL parser confirm a host.
 */
#include "app/core/web_address.h"

#include <strings.h>

#include "net/url.h"

namespace mi::app {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
  std::string_view rest;
  if (StartsWithNoCase(address, "https://"))
    rest = address.substr(8);
  else if (StartsWithNoCase(address, "http://"))
    rest = address.substr(7);
  else
    return false;
  if (rest.empty() || rest.front() == '/' || rest.front() == ':') return false;
  // Without the cast, bytes above 0x7F would be negative where char is signed and be refused as
  // blanks.
  for (char c : address)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  // The host as the request reads it: "http://user@/x" names none.
  return !net::ParseUrl(address).host.empty();
}

}  // namespace mi::app
