#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace mi::platform {

// Windows only: runs the program file at programPath itself (no search)
// the way RunProcessAndWait does; argv[0] is only the name the program sees.
// The runner of a held, checked setup starts it through this.
TResult<TExitCode> RunProgramFileAndWait(const std::string& programPath, const std::vector<std::string>& argv);

}  // namespace mi::platform
