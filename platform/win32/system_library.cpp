/*
 * Loads a DLL from System32, looks up its exports and frees it on destruction, so a function taken
 * from it must not be called after that.
 */
#include "platform/win32/system_library.h"

#include "platform/win32/windows_api.h"

namespace mi::platform {

TSystemLibrary::TSystemLibrary(const wchar_t* fileName)
    : module_(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}

TSystemLibrary::~TSystemLibrary() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

void (*TSystemLibrary::Symbol(const char* name) const)() {
  if (!module_) return nullptr;
  return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(module_), name));
}

}  // namespace mi::platform
