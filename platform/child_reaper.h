#pragma once

#ifdef _WIN32
#include "platform/native_handle.h"
#else
#include <sys/types.h>
#endif

namespace mi::platform {

// A started child as the system names it: its process id on Linux, its
// process handle (owned from then on) on Windows.
#ifdef _WIN32
using TChildProcess = TNativeHandle;
#else
using TChildProcess = pid_t;
#endif

// Collects the end of a child that nobody waits for, so that it leaves no
// zombie. On Linux one thread ("mi-reaper") does it for every such child; it
// is joined when the process ends normally, leaving children that still run
// to init. Windows keeps no zombies: closing the handle is all.
void ReapWhenEnded(TChildProcess child);

}  // namespace mi::platform
