#include "platform/sync_caller.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/ui_loop.h"

namespace mi::platform {

struct TSyncCaller::State {
  std::mutex mutex;
  std::condition_variable cv;
  bool abandoned = false;
  // One call at a time: the worker waits for each before it makes the next.
  unsigned long long issued = 0;
  unsigned long long finished = 0;
  std::exception_ptr error;
};

TSyncCaller::TSyncCaller() : state_(std::make_shared<State>()) {}
TSyncCaller::~TSyncCaller() { Abandon(); }

bool TSyncCaller::Call(std::function<void()> fn) {
  if (UiLoop().IsUiThread()) {
    if (IsAbandoned()) return false;
    fn();
    return true;
  }
  unsigned long long ticket;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->abandoned) return false;
    ticket = ++state_->issued;
    state_->error = nullptr;
  }
  // The posted call holds the state, not this object: it may run after the
  // worker has gone, and must then do nothing.
  UiLoop().Post([state = state_, ticket, fn = std::move(fn)] {
    {
      std::lock_guard lock(state->mutex);
      if (state->abandoned) return;
    }
    std::exception_ptr error;
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(state->mutex);
    state->finished = ticket;
    state->error = error;
    state->cv.notify_all();
  });
  std::unique_lock lock(state_->mutex);
  state_->cv.wait(lock, [&] { return state_->abandoned || state_->finished == ticket; });
  if (state_->finished != ticket) return false;
  if (state_->error) std::rethrow_exception(std::exchange(state_->error, nullptr));
  return true;
}

void TSyncCaller::Abandon() {
  std::lock_guard lock(state_->mutex);
  state_->abandoned = true;
  state_->cv.notify_all();
}

bool TSyncCaller::IsAbandoned() const {
  std::lock_guard lock(state_->mutex);
  return state_->abandoned;
}

}  // namespace mi::platform
