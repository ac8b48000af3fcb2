#pragma once

#include <chrono>
#include <thread>

namespace mi::test {

// Polls done until it holds or timeout has passed, and says which: a test
// that waits on another thread or process fails instead of hanging the suite.
template <class Pred>
bool WaitUntil(Pred done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds every = std::chrono::milliseconds(5)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace mi::test
