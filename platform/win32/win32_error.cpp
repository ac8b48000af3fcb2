#include "platform/win32/win32_error.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <cstdio>

#include "platform/win32/wide_text.h"

namespace mi::platform {

TError Win32Error(const std::string& what, unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length ? Narrow({buffer, length}) : std::string();
  if (buffer) ::LocalFree(buffer);
  // The system's texts end with a period and a line break; ours do not.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' '))
    text.pop_back();
  char number[16];
  std::snprintf(number, sizeof number, "0x%08lX", code);
  if (text.empty()) text = std::string("error ") + number;
  return {what + ": " + text, static_cast<int>(code)};
}

TError LastWin32Error(const std::string& what) { return Win32Error(what, ::GetLastError()); }

}  // namespace mi::platform
