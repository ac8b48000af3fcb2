#pragma once

#include <string>
#include <string_view>

namespace mi::net {

// The proxy the Windows Internet settings name for a request, as the
// desktop's programs read them: list is "host:port" for every scheme, or
// "scheme=host:port" entries (http, https; others are not ours), separated
// by ";" or blanks; a bare entry serves the schemes without their own. The
// answer is "http://host:port" (a scheme given in the entry is kept), ""
// for none.
std::string ProxyFromList(std::string_view list, bool secure);

// Whether the bypass list names the host: entries separated by ";" or
// blanks, each a pattern with "*" wildcards (a scheme before it is ignored),
// matched without case; "<local>" names every host without a dot.
bool BypassListMatches(std::string_view bypass, std::string_view host);

}  // namespace mi::net
