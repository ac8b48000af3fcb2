#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace mi::platform {

// The start's side work (loading the font configuration, reading the
// branding, the fingerprint) done one step after another on one thread of
// its own while the window is built: on two cores, one thread beside the UI's
// and the display server's, where a thread per step took turns with the UI
// thread. Joined when it goes.
class TEarlyWork {
 public:
  using TStep = std::function<void()>;

  TEarlyWork(const char* threadName, std::vector<TStep> steps);
  ~TEarlyWork();
  TEarlyWork(const TEarlyWork&) = delete;
  TEarlyWork& operator=(const TEarlyWork&) = delete;

 private:
  std::thread thread_;
};

}  // namespace mi::platform
