// Loads a system DLL late, with the DLL search restricted first
// ("restricted") or not (anything else):
//   dll_search_probe MODE           version.dll by name, as LoadLibraryW does
//   dll_search_probe MODE crypt32   crypt32.dll at the first call into it, as a
//                                   delay-loaded import does
// Exit 0: the system's DLL came in; 1: one without the function (a planted
// one); 2: none; 3: the restriction failed.
#include "platform/win32/windows_api.h"

#include <wincrypt.h>

#include <cstring>

#include "platform/dll_search.h"

// A delay-loaded DLL without the function called raises an exception: the
// planted one came in. Ended here, so no crash dialog waits for a user.
LONG WINAPI EndOnDelayLoadFailure(EXCEPTION_POINTERS*) {
  ExitProcess(1);
}

int main(int argc, char** argv) {
  SetUnhandledExceptionFilter(EndOnDelayLoadFailure);
  if (argc >= 2 && std::strcmp(argv[1], "restricted") == 0 && !mi::platform::RestrictDllSearchToSystem()) return 3;
  if (argc >= 3 && std::strcmp(argv[2], "crypt32") == 0) {
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (!store) return 2;
    CertCloseStore(store, 0);
    return 0;
  }
  HMODULE version = LoadLibraryW(L"version.dll");
  if (!version) return 2;
  return GetProcAddress(version, "GetFileVersionInfoSizeW") ? 0 : 1;
}
