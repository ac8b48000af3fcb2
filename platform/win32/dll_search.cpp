#include "platform/dll_search.h"

#include "platform/win32/windows_api.h"

namespace mi::platform {

TStatus RestrictDllSearchToSystem() {
  if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    const DWORD error = GetLastError();
    return TError{"The DLL search cannot be limited to the system folder (error " + std::to_string(error) + ")",
                  static_cast<int>(error)};
  }
  // The current folder is left out of what remains of the old search order too.
  SetDllDirectoryW(L"");
  return {};
}

}  // namespace mi::platform
