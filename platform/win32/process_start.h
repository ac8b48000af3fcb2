#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace mi::platform {

// Windows only: runs the program file at programPath itself (no search)
// the way RunProcessAndWait does, in folder (empty: ours), without a console
// window of its own; argv[0] is only the name the program sees. A program
// whose manifest asks for administrator rights (ERROR_ELEVATION_REQUIRED) is
// started again through the shell's "runas", which shows the consent prompt;
// a declined prompt fails with ERROR_CANCELLED. The runner of a held,
// checked setup starts it through this.
TResult<TExitCode> RunProgramFileAndWait(const std::string& programPath, const std::vector<std::string>& argv,
                                         const std::string& folder = {});

// The two ways RunProgramFileAndWait starts a program.
enum class TStartWay { kCreateProcess, kRunAs };
// For tests: a Win32 error code the given way answers in place of the
// system's call (0: the real call), so that what a real PC answers (740 under
// UAC, 1223 for a declined prompt) can be shown where every start succeeds.
// Empty: the real calls only.
void SetStartAnswerForTests(std::function<unsigned long(TStartWay)> answer);

}  // namespace mi::platform
