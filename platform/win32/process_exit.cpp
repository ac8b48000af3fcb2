/*
 * Ends the process without unwinding the stack, so live locals' destructors do not run.
 */
#include "platform/process_exit.h"

#include "platform/win32/windows_api.h"

namespace mi::platform {

void ExitProcessNow(int exitCode) {
  ::ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace mi::platform
