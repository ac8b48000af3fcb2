#pragma once

#include <string>

namespace mi::platform {

struct TProcessResult {
  bool started = false;
  int exitCode = -1;   // the program's exit code; 128 + n when signal n ended it
  std::string error;   // why it did not start, or why its end could not be seen
};

// Runs the program of a Windows-style command line (SplitCommandLine) with
// the caller's environment and folder, stdin from /dev/null and no other
// inherited descriptors, and waits for it to end. Never through a shell.
TProcessResult RunProcessAndWait(const std::string& commandLine);

// Starts the program the same way in a session of its own and does not wait;
// a reaper thread collects its end so that no zombie is left. False when it
// could not be started.
bool StartProcess(const std::string& commandLine);

}  // namespace mi::platform
