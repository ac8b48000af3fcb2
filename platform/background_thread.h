#pragma once

namespace mi::platform {

// Names the calling thread, so that `top -H` and /proc/<pid>/task/*/comm
// show it; at most 15 characters are kept.
void NameCurrentThread(const char* name);

// Names the calling thread and lowers its scheduling priority below the
// process's.
void MarkCurrentThreadBackground(const char* name);

}  // namespace mi::platform
