#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ui_loop.h"

namespace mi::test {

// Handles UI messages until done holds or timeout has passed, and says
// which. At the deadline a no-op post wakes a wait that no message would
// end, so a worker that never reports fails the test in seconds.
inline bool HandleMessagesFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  std::mutex mutex;
  std::condition_variable stop;
  bool stopping = false;
  // Shared with the alarm's post, which may still be queued when this returns.
  auto expired = std::make_shared<bool>(false);
  std::thread alarm([&] {
    std::unique_lock lock(mutex);
    if (!stop.wait_for(lock, timeout, [&] { return stopping; }))
      platform::UiLoop().Post([expired] { *expired = true; });
  });
  platform::HandleMessagesUntil([&] { return done() || *expired; });
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  stop.notify_one();
  alarm.join();
  return done();
}

}  // namespace mi::test
