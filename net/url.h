#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mi::net {

// An address split the way the request reads it; nothing is decoded.
struct TUrlParts {
  std::string scheme;    // lower-cased, empty without "://"
  std::string user;
  std::string password;  // keeps any further ":"
  std::string host;
  std::string port;      // the text after the host's first ":"
  std::string path;      // from the first "/" on, query included
};

TUrlParts ParseUrl(std::string_view url);

// Drops leading and trailing blanks and control characters (code 32 or below).
std::string TrimBlanks(std::string_view text);

// Form fields ("name=value" lines) joined with "&"; nothing is encoded.
// No list gives an empty text.
std::string ParamsToQuery(const std::vector<std::string>* list);

}  // namespace mi::net
