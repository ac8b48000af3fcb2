#pragma once

#include <string>

#include "platform/result.h"

namespace mi::platform {

// Opens a web address with the desktop's "open" action (xdg-open). Only
// http and https addresses are opened; the address reaches the opener as one
// argument and never passes through a shell. Fails when the address is
// refused or the opener cannot be started; does not wait for it.
TStatus ShellOpenWebAddress(const std::string& address);

// Whether ShellOpenWebAddress would hand the address on.
bool IsOpenableWebAddress(const std::string& address);

}  // namespace mi::platform
