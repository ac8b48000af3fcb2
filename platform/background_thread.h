#pragma once

#include <string>

namespace mi::platform {

// Names the calling thread, so that `top -H` and /proc/<pid>/task/*/comm
// (Windows: a debugger, the thread's description) show it; at most 15
// characters are kept.
void NameCurrentThread(const char* name);

// Names the calling thread and lowers its scheduling priority below the
// process's.
void MarkCurrentThreadBackground(const char* name);

// The calling thread's name as the system keeps it; empty without one.
std::string CurrentThreadName();

}  // namespace mi::platform
