#pragma once

#include <functional>
#include <memory>

namespace mi::platform {

// A worker's synchronised calls onto the UI thread. Abandon releases a worker
// blocked in Call, so the UI thread can stop a worker without running (or
// deadlocking on) the call it waits for.
class TSyncCaller {
 public:
  TSyncCaller();
  ~TSyncCaller();
  TSyncCaller(const TSyncCaller&) = delete;
  TSyncCaller& operator=(const TSyncCaller&) = delete;

  // Worker thread: runs fn on the UI thread and waits for it. An exception of
  // fn is rethrown here. Returns false when abandoned: fn then has not run
  // and never will. Called on the UI thread, fn simply runs.
  [[nodiscard]] bool Call(std::function<void()> fn);
  // Any thread: wakes a waiting Call and refuses every later one.
  void Abandon();
  bool IsAbandoned() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace mi::platform
