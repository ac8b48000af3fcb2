#include "platform/background_thread.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include "platform/win32/wide_text.h"

namespace mi::platform {

namespace {

// Thread descriptions came with Windows 10 1607: looked up at run time, so
// the program still starts on older systems, where threads stay unnamed.
using TSetThreadDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
using TGetThreadDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);

template <class Function>
Function Kernel32Function(const char* name) {
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");  // always loaded: never a planted copy
  return kernel32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(kernel32, name))) : nullptr;
}

}  // namespace

void NameCurrentThread(const char* name) {
  static const auto setDescription = Kernel32Function<TSetThreadDescription>("SetThreadDescription");
  if (!setDescription) return;
  // A name is only a label for whoever watches the process: a refused one
  // changes nothing. Cut as on Linux, so both show the same.
  (void)setDescription(::GetCurrentThread(), Widen(std::string(name).substr(0, 15)).c_str());
}

void MarkCurrentThreadBackground(const char* name) {
  NameCurrentThread(name);
  // A failure leaves the normal priority, which only costs the thread's politeness.
  (void)::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

std::string CurrentThreadName() {
  static const auto getDescription = Kernel32Function<TGetThreadDescription>("GetThreadDescription");
  PWSTR description = nullptr;
  if (!getDescription || FAILED(getDescription(::GetCurrentThread(), &description)) || !description) return {};
  std::string name = Narrow(description);
  ::LocalFree(description);
  return name;
}

}  // namespace mi::platform
