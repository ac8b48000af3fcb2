#pragma once

#include "platform/result.h"

namespace mi::platform {

// Makes the system DLLs the program loads by name come from the system alone.
// Windows looks in the program's own folder first, and an installer runs from
// Downloads, where anything may lie under a system DLL's name: the search is
// narrowed to System32 before anything else runs. Linux has no such search.
TStatus RestrictDllSearchToSystem();

}  // namespace mi::platform
