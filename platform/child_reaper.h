#pragma once

#include "platform/native_handle.h"

namespace mi::platform {

// Collects the end of a child (TChildProcess, native_handle.h) that nobody
// waits for, so that it leaves no zombie. On Linux one thread ("mi-reaper")
// does it for every such child; it is joined when the process ends normally,
// leaving children that still run to init. Windows keeps no zombies: closing
// the handle is all.
void ReapWhenEnded(TChildProcess child);

}  // namespace mi::platform
