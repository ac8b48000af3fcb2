#include "platform/installer_lock.h"

#include "platform/win32/windows_api.h"

namespace mi::platform {

bool TakeInstallerLock() {
  // The session's own namespace: one installer per logged-on user. The
  // handle stays open until the process ends, and the mutex goes with it.
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Local\\mi-installer-running");
  const DWORD error = ::GetLastError();
  if (mutex && error == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return false;
  }
  // No mutex at all (its name taken by another kind of object): the
  // installer runs.
  return true;
}

void NameInstallerWindow(unsigned long) {}

std::optional<unsigned long> RunningInstallerWindow() { return std::nullopt; }

}  // namespace mi::platform
