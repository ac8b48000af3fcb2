#pragma once

namespace mi::platform {

// Names the calling thread (so `top -H` shows it; at most 15 characters are
// kept) and lowers its scheduling priority below the process's.
void MarkCurrentThreadBackground(const char* name);

}  // namespace mi::platform
