#pragma once

#include <string_view>

namespace mi::app {

// True for an absolute http or https address (scheme in any letter case)
// with a host. Addresses from the service or the command line are fetched
// only when this holds.
bool IsWebAddress(std::string_view address);

}  // namespace mi::app
