#include "platform/shell_open.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>
#include <shellapi.h>

#include "platform/web_address.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

bool IsOpenableWebAddress(const std::string& address) { return IsWebAddress(address, kOpenedAddress); }

TStatus ShellOpenWebAddress(const std::string& address) {
  // The shell would open a file, a folder or a program by its name too:
  // only web addresses reach it.
  if (!IsOpenableWebAddress(address)) return TError{"Only http and https addresses are opened"};
  const std::wstring wide = Widen(address);
  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof open;
  // No message box of the shell's: a failure is ours to report.
  open.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  open.lpVerb = L"open";
  open.lpFile = wide.c_str();
  open.nShow = SW_SHOWMAXIMIZED;
  if (!::ShellExecuteExW(&open)) return LastWin32Error("The web address cannot be opened");
  return {};
}

}  // namespace mi::platform
