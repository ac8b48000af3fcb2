#pragma once

#include <string>

#include "platform/result.h"

namespace mi::platform {

// "<what>: <the system's text for code>", with code (a Win32 error or an
// HRESULT) as the error's code.
TError Win32Error(const std::string& what, unsigned long code);
// The same for GetLastError().
TError LastWin32Error(const std::string& what);

}  // namespace mi::platform
