/*
 * Builds an error from the caller's words and the system's message for a code, or "error" and the
 * number when there is no message.
 */
#include "platform/win32_error.h"

#include "platform/win32/windows_api.h"

#include "platform/wide_text.h"

namespace mi::platform {

TError Win32Error(const std::string& what, unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? WideToUtf8(std::wstring_view(text, length)) : "error " + std::to_string(code);
  if (text) ::LocalFree(text);
  // System messages end in a full stop and a line break: "Access is denied.\r\n" is cut to "Access
  // is denied".
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                             reason.back() == '.'))
    reason.pop_back();
  return {what + ": " + reason, static_cast<int>(code)};
}

}  // namespace mi::platform
