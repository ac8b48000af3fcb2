#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/result.h"
#include "platform/ui_loop.h"

struct tagMSG;

namespace mi::platform {

// The UI loop on Windows: one message of the thread's queue per turn, posted
// calls carried by messages to a message-only window and timers by SetTimer
// on it, so that modal loops (message boxes, a menu) serve them as well.
// Used and destroyed on the UI thread.
class TWin32UiLoop : public IUiLoop {
 public:
  // On the UI thread, which it then serves; fails when its window cannot be made.
  static TResult<std::unique_ptr<TWin32UiLoop>> Create();
  ~TWin32UiLoop() override;
  TWin32UiLoop(const TWin32UiLoop&) = delete;
  TWin32UiLoop& operator=(const TWin32UiLoop&) = delete;

  // Sleeps until a message or a posted call is there, then dispatches one.
  // An exception of a posted call or a timer tick is rethrown here.
  void HandleOneMessage() override;
  void Post(std::function<void()> fn) override;
  std::unique_ptr<IUiTimer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
  bool IsUiThread() const override;
  // Paints the thread's windows that wait for it now (RedrawWindow with
  // RDW_UPDATENOW): input stays queued.
  void RepaintNow() override;

  // Sees each message taken from the queue before it is dispatched; true
  // when it has handled the message itself (the keys and dialog navigation
  // of a window). Nested waits go through it too.
  using TMessageFilter = std::function<bool(tagMSG& message)>;
  void SetMessageFilter(TMessageFilter filter) { filter_ = std::move(filter); }

  // The exit code of a WM_QUIT that a wait took from the queue: the program's
  // own loop must end on it too.
  std::optional<int> QuitRequested() const { return quit_; }

 private:
  explicit TWin32UiLoop(void* window);

  class Timer;
  struct TWindowProcedure;  // the window's procedure, with access to the loop
  friend class Timer;
  friend struct TWindowProcedure;

  void RunOnePosted();
  void Tick(unsigned long long timerId);
  void Wake();

  std::thread::id uiThread_;
  void* window_ = nullptr;  // the message-only window (an HWND)
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  bool wakePending_ = false;  // under mutex_: a message for posted_ is queued
  std::map<unsigned long long, Timer*> timers_;
  unsigned long long nextTimerId_ = 1;
  std::exception_ptr error_;  // of a call dispatched since the last turn (a modal loop may have run it)
  std::optional<int> quit_;
  TMessageFilter filter_;
};

}  // namespace mi::platform
