/*
 * Serves posted calls and timers one at a time from a single wait. One mutex guards the queue, the
 * timer list and each timer's running state and due time, and the condition variable wakes the
 * wait when a call is posted or a timer started. Callbacks run after the mutex is released, so
 * they may post calls or start, stop and destroy timers. Posted calls go first: a due timer waits
 * until the queue is empty.
 */
#include "platform/plain_ui_loop.h"

#include <algorithm>

namespace mi::platform {

// Enters itself in the loop's list and leaves it on destruction, locking the loop's mutex both
// times, so the loop must outlive its timers.
class TPlainUiLoop::Timer : public IUiTimer {
 public:
  Timer(TPlainUiLoop& loop, int intervalMs, std::function<void()> onTick)
      : loop_(loop), interval_(intervalMs), onTick_(std::move(onTick)) {
    std::lock_guard lock(loop_.mutex_);
    loop_.timers_.push_back(this);
  }
  ~Timer() override {
    std::lock_guard lock(loop_.mutex_);
    std::erase(loop_.timers_, this);
  }
  void Start() override {
    std::lock_guard lock(loop_.mutex_);
    running_ = true;
    // Starting a running timer begins its interval anew. A blocked loop has to wake, since its
    // wait was set for the earlier due times.
    due_ = Clock::now() + interval_;
    loop_.cv_.notify_all();
  }
  void Stop() override {
    std::lock_guard lock(loop_.mutex_);
    running_ = false;
  }
  bool IsRunning() const override {
    std::lock_guard lock(loop_.mutex_);
    return running_;
  }

  TPlainUiLoop& loop_;
  std::chrono::milliseconds interval_;
  std::function<void()> onTick_;
  bool running_ = false;
  Clock::time_point due_{};
};

TPlainUiLoop::TPlainUiLoop() : uiThread_(std::this_thread::get_id()) {}
TPlainUiLoop::~TPlainUiLoop() = default;

bool TPlainUiLoop::IsUiThread() const { return std::this_thread::get_id() == uiThread_; }

// Nothing to draw without a window system.
void TPlainUiLoop::RepaintNow() {}

void TPlainUiLoop::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
  cv_.notify_all();
}

std::unique_ptr<IUiTimer> TPlainUiLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  return std::make_unique<Timer>(*this, intervalMs, std::move(onTick));
}

// Takes the next posted call, or the tick of the earliest due timer.
bool TPlainUiLoop::TakeOne(std::function<void()>& out, bool block) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      out = std::move(queue_.front());
      queue_.pop_front();
      return true;
    }
    Timer* next = nullptr;
    for (Timer* t : timers_)
      if (t->running_ && (!next || t->due_ < next->due_)) next = t;
    if (next && next->due_ <= Clock::now()) {
      // Advances from the old due time, not from now, so lateness does not add up. With an
      // interval of 100, due at 1000 and served at 1250, the ticks for 1000, 1100 and 1200 follow
      // at once and the next is due at 1300.
      next->due_ += next->interval_;
      // The timer may be destroyed by its own tick's caller later; look it
      // up again by address before ticking.
      out = [this, next] {
        std::function<void()> tick;
        {
          std::lock_guard inner(mutex_);
          if (std::find(timers_.begin(), timers_.end(), next) == timers_.end() || !next->running_)
            return;
          // A copy, so the function stays alive if the tick destroys its own timer.
          tick = next->onTick_;
        }
        tick();
      };
      return true;
    }
    if (!block) return false;
    if (next)
      cv_.wait_until(lock, next->due_);
    else
      cv_.wait(lock);
  }
}

void TPlainUiLoop::HandleOneMessage() {
  std::function<void()> fn;
  if (TakeOne(fn, true)) fn();
}

int TPlainUiLoop::HandlePending() {
  int handled = 0;
  std::function<void()> fn;
  while (TakeOne(fn, false)) {
    fn();
    ++handled;
  }
  return handled;
}

}  // namespace mi::platform
