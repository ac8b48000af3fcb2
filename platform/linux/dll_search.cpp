#include "platform/dll_search.h"

namespace mi::platform {

// Shared objects are found through the loader's fixed paths and RUNPATH, never
// the folder a program was started from.
TStatus RestrictDllSearchToSystem() {
  return {};
}

}  // namespace mi::platform
