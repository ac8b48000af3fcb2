#pragma once

#include <sys/types.h>

namespace mi::platform {

// Collects the end of a child that nobody waits for, so that it leaves no
// zombie. One thread ("mi-reaper") does it for every such child; it is
// joined when the process ends normally, leaving children that still run to
// init.
void ReapWhenEnded(pid_t pid);

}  // namespace mi::platform
