#pragma once

#include <functional>

namespace mi::platform {

// Ends the own process at once with exitCode. Tests replace the ender so that
// the paths that end the program can run inside a test process; the caller
// then returns normally.
void EndProcess(int exitCode);
void SetProcessEnder(std::function<void(int)> ender);  // empty: the real _exit (ExitProcess)

// The system's own end, no ender asked: _exit on Linux, ExitProcess on
// Windows (platform/<side>/process_exit.cpp).
void ExitProcessNow(int exitCode);

}  // namespace mi::platform
