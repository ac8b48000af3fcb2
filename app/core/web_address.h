#pragma once

#include <string_view>

#include "platform/web_address.h"

namespace mi::app {

// True for an absolute http or https address (scheme in any letter case)
// with a host. Addresses from the service or the command line are fetched
// only when this holds.
inline bool IsWebAddress(std::string_view address) {
  return platform::IsWebAddress(address, platform::kFetchedAddress);
}

}  // namespace mi::app
