#pragma once

#include <string>

#include "platform/result.h"

namespace mi::platform {

// "<what>: <the system's text for code>", with the Win32 error code (from
// GetLastError) as the code (Windows only).
TError Win32Error(const std::string& what, unsigned long code);

}  // namespace mi::platform
