#include "shown_window.h"

#include <optional>

#include "child_process.h"

namespace mi::test {

unsigned long FindShownWindow(const std::string& title, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // xdotool quits on the X error it gets when a window closes while it walks
  // the tree (a dialog just answered, say): search again until the time is up.
  for (auto left = timeout; left.count() > 0;) {
    TChildProcess search({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
    const std::optional<std::string> line = search.ReadLine(left);
    search.Wait(std::chrono::seconds(5));
    if (line && !line->empty()) return std::stoul(*line);
    left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  }
  return 0;
}

}  // namespace mi::test
