#pragma once

#include <functional>
#include <memory>

#include "net/progress.h"
#include "platform/ui_loop.h"

namespace mi::net {

// The retry window of the threaded clients, on the UI thread: a failed
// attempt starts a 1000 ms timer; each tick reports (sender, -1, -1) and
// counts; the tick that passes the window's seconds expires it.
class TRetryWindow {
 public:
  // progress is the client's callback, read at every tick.
  TRetryWindow(TProgressSender& sender, const TOnProgressEvent& progress,
               std::function<void()> onExpired);

  void SetTimeout(int seconds) { timeout_ = seconds < 1 ? 1 : seconds; }
  int Timeout() const { return timeout_; }
  int Index() const { return index_; }

  void OnAttemptFailed();
  void OnResume();
  void Stop() { timer_->Stop(); }

 private:
  void OnTick();

  TProgressSender& sender_;
  const TOnProgressEvent& progress_;
  std::function<void()> onExpired_;
  int timeout_ = 1;
  int index_ = 0;
  std::unique_ptr<mi::platform::IUiTimer> timer_;
};

}  // namespace mi::net
