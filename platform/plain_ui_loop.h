#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui_loop.h"

namespace mi::platform {

// A UI loop without a window system: a queue of posted calls and timers,
// served by whichever thread created it. The core tests run on it.
class TPlainUiLoop : public IUiLoop {
 public:
  TPlainUiLoop();
  ~TPlainUiLoop() override;

  void HandleOneMessage() override;
  void Post(std::function<void()> fn) override;
  std::unique_ptr<IUiTimer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
  bool IsUiThread() const override;
  void RepaintNow() override;

  // Handles what is due now without sleeping; returns how many it handled.
  int HandlePending();

 private:
  class Timer;
  using Clock = std::chrono::steady_clock;

  bool TakeOne(std::function<void()>& out, bool block);

  std::thread::id uiThread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  std::vector<Timer*> timers_;
};

}  // namespace mi::platform
