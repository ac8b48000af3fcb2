#pragma once

#include <functional>

namespace mi::platform {

// Ends the own process at once with exitCode. Tests replace the ender so that
// the paths that end the program can run inside a test process; the caller
// then returns normally.
void EndProcess(int exitCode);
void SetProcessEnder(std::function<void(int)> ender);  // empty: the real _exit (ExitProcess)

}  // namespace mi::platform
