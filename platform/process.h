#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace mi::platform {

class TSealedImage;

// How a program that was started ended: its exit code, 128 + n when signal n
// ended it; or why its end could not be seen.
using TExitCode = TResult<int>;

// Runs argv[0] with the arguments argv (never through a shell, never split
// from a text) with the caller's environment and folder, stdin from /dev/null
// and no other inherited descriptors, and waits for it to end. A program
// named without a folder is looked up on PATH. An error: it did not start.
// On Windows the program receives one command line, built so that its split
// gives argv back exactly (command_line.h), and all three standard handles
// are NUL; ".exe" is added to a bare name without an extension.
TResult<TExitCode> RunProcessAndWait(const std::vector<std::string>& argv);

// Runs the checked image itself, not whatever lies at a path now, the same
// way, in folder (empty: ours); argv[0] is only the name the program sees.
// On Windows a setup that asks for administrator rights is started through
// the consent prompt (win32/process_start.h).
TResult<TExitCode> RunImageAndWait(const TSealedImage& image, const std::vector<std::string>& argv,
                                   const std::string& folder = {});

// Whether a start failed because the user declined the administrator
// prompt (Windows' ERROR_CANCELLED); never on Linux.
bool StartWasDeclined(const TError& error);

// Whether a child's exit code stands for code: Windows gives it whole, a
// Linux exit status keeps the low eight bits only (3010 arrives as 194).
bool ExitCodeMeans(int exitCode, int code);

// Starts argv[0] the same way in a session of its own, in folder (empty:
// ours), and does not wait; the reaper (child_reaper.h) collects its end so
// that no zombie is left.
TStatus StartProcess(const std::vector<std::string>& argv, const std::string& folder = {});

}  // namespace mi::platform
