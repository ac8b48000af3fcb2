// Loads version.dll by name, as a program loads a system DLL late, with the
// DLL search restricted first ("restricted") or not (anything else).
// Exit 0: a version.dll with GetFileVersionInfoSizeW came in; 1: one without
// it (a planted one); 2: none; 3: the restriction failed.
#include "platform/win32/windows_api.h"

#include <cstring>

#include "platform/dll_search.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "restricted") == 0 && !mi::platform::RestrictDllSearchToSystem()) return 3;
  HMODULE version = LoadLibraryW(L"version.dll");
  if (!version) return 2;
  return GetProcAddress(version, "GetFileVersionInfoSizeW") ? 0 : 1;
}
