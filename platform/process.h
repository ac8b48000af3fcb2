#pragma once

#include <string>
#include <vector>

namespace mi::platform {

class TSealedImage;

struct TProcessResult {
  bool started = false;
  int exitCode = -1;   // the program's exit code; 128 + n when signal n ended it
  std::string error;   // why it did not start, or why its end could not be seen
};

// Runs argv[0] with the arguments argv (never through a shell, never split
// from a text) with the caller's environment and folder, stdin from /dev/null
// and no other inherited descriptors, and waits for it to end. A program
// named without a folder is looked up on PATH.
TProcessResult RunProcessAndWait(const std::vector<std::string>& argv);

// Runs the checked image itself, not whatever lies at a path now, the same
// way; argv[0] is only the name the program sees.
TProcessResult RunImageAndWait(const TSealedImage& image, const std::vector<std::string>& argv);

// Starts argv[0] the same way in a session of its own and does not wait; a
// reaper thread collects its end so that no zombie is left. False when it
// could not be started.
bool StartProcess(const std::vector<std::string>& argv);

}  // namespace mi::platform
