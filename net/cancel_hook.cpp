#include "net/cancel_hook.h"

#include <exception>

#include "platform/exception_class_name.h"
#include "net/failure_report.h"
#include "net/win_inet_error.h"

namespace mi::net {

void TCancelHook::Install(mi::platform::ICancelButton* button, std::function<void()> onConfirmed) {
  Restore();
  if (!button) return;
  button_ = button;
  onConfirmed_ = std::move(onConfirmed);
  previous_ = button_->ExchangeHook([this] { OnClick(); });
}

void TCancelHook::Restore() {
  if (!button_) return;
  button_->ExchangeHook(std::move(previous_));
  button_ = nullptr;
  previous_ = nullptr;
}

void TCancelHook::OnClick() {
  // The previous hook first, so the button behaves as it did before.
  if (auto previous = previous_) previous();
  if (!button_ || !button_->CancelConfirmed()) return;
  try {
    onConfirmed_();
  } catch (const std::exception& e) {
    // A click handler has nobody to report to but analytics.
    ReportWorkerFailure(platform::ExceptionClassName(e));
  }
}

}  // namespace mi::net
