#pragma once

#include <string_view>

namespace mi::platform {

// Whether a scheme name is one of the two this program ever fetches or
// opens: http or https, in any letter case.
bool IsWebScheme(std::string_view scheme);

// What an http(s) address must have beyond its scheme. The two users differ
// on purpose: an address that is fetched needs a host and is refused with a
// blank in it; one handed to the desktop opener goes over as one argument,
// blanks and all, and the opener judges the rest.
struct TWebAddressRules {
  bool needsHost;
  bool allowsBlanks;
};
inline constexpr TWebAddressRules kFetchedAddress{.needsHost = true, .allowsBlanks = false};
inline constexpr TWebAddressRules kOpenedAddress{.needsHost = false, .allowsBlanks = true};

// "http://" or "https://" (any letter case) and something after it, with no
// control characters anywhere; then the rules. The host is read as the
// request reads it: "http://user@/x" and "http://:80/" name none.
bool IsWebAddress(std::string_view address, TWebAddressRules rules);

}  // namespace mi::platform
