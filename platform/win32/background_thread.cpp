#include "platform/background_thread.h"

#include "platform/win32/windows_api.h"

#include "platform/wide_text.h"

// In kernel32 since Windows 10 1607; mingw's headers do not declare it yet.
extern "C" HRESULT WINAPI SetThreadDescription(HANDLE thread, PCWSTR description);

namespace mi::platform {

void NameCurrentThread(const char* name) {
  // A name is only a label for whoever watches the process (a debugger, a
  // crash dump): a refused one changes nothing.
  (void)::SetThreadDescription(::GetCurrentThread(), Utf8ToWide(std::string(name).substr(0, 15)).c_str());
}

void MarkCurrentThreadBackground(const char* name) {
  NameCurrentThread(name);
  // A failure leaves the normal priority, which only costs the thread's politeness.
  (void)::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace mi::platform
