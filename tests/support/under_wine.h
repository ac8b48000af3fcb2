#pragma once

#ifdef _WIN32
#include "platform/win32/windows_api.h"
#endif

namespace mi::test {

// True when the test runs under wine, whose system libraries lack a few
// features Windows has: tests of those say so and skip them there.
inline bool UnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace mi::test
