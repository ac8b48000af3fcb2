#include "platform/child_reaper.h"

namespace mi::platform {

// The process object lives on while the child runs; our handle only keeps
// its exit code, so letting go of it is all there is to collect.
void ReapWhenEnded(TChildProcess child) { CloseNativeHandle(child); }

}  // namespace mi::platform
