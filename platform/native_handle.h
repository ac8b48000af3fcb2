#pragma once

// What the platform layer hands out for an open file or process, so that its
// interfaces read the same on both systems: TNativeHandle (a descriptor on
// Linux, a HANDLE on Windows), TUniqueHandle owning one, IsValidHandle, and
// TChildProcess for a started child (its process id on Linux, its process
// handle on Windows).

// The one place a shared header picks a side: these types are the
// system's own, and every platform interface passes them by value.
#ifdef _WIN32
#include "platform/win32/native_handle.h"
#else
#include "platform/linux/native_handle.h"
#endif
