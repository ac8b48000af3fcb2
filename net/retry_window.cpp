/*
 * Counts timer ticks from the first failed attempt and calls the owner's expiry handler once they
 * exceed the timeout.
 */
#include "net/retry_window.h"

namespace mi::net {

TRetryWindow::TRetryWindow(TProgressSender& sender, const TOnProgressEvent& progress,
                           std::function<void()> onExpired)
    : sender_(sender),
      progress_(progress),
      onExpired_(std::move(onExpired)),
      timer_(mi::platform::UiLoop().CreateTimer(1000, [this] { OnTick(); })) {}

void TRetryWindow::OnAttemptFailed() {
  // Later failures leave a running timer alone, so they don't extend the window.
  if (!timer_->IsRunning()) timer_->Start();
}

void TRetryWindow::OnResume() {
  index_ = 0;
  timer_->Stop();
}

void TRetryWindow::OnTick() {
  if (progress_) progress_(sender_, -1, -1);
  ++index_;
  // With a timeout of 5, the sixth tick expires it.
  if (index_ > timeout_) {
    timer_->Stop();
    onExpired_();
  }
}

}  // namespace mi::net
