#include "platform/wx/wx_ui_loop.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <utility>

namespace mi::platform {

namespace {

class TWxUiTimer : public IUiTimer, private wxTimer {
 public:
  TWxUiTimer(int intervalMs, std::function<void()> onTick)
      : interval_(intervalMs), onTick_(std::move(onTick)) {}
  ~TWxUiTimer() override { wxTimer::Stop(); }

  void Start() override { wxTimer::Start(interval_); }
  void Stop() override { wxTimer::Stop(); }
  bool IsRunning() const override { return wxTimer::IsRunning(); }

 private:
  void Notify() override {
    if (onTick_) onTick_();
  }

  int interval_;
  std::function<void()> onTick_;
};

}  // namespace

void TWxUiLoop::HandleOneMessage() {
  if (wxEventLoopBase* active = wxEventLoopBase::GetActive()) {
    active->Dispatch();
    return;
  }
  // Before the main loop runs (or after it ended) there is no active loop;
  // a temporary one dispatches the same native queue.
  wxEventLoop temporary;
  wxEventLoopActivator activate(&temporary);
  temporary.Dispatch();
}

void TWxUiLoop::Post(std::function<void()> fn) {
  // CallAfter queues thread-safely and wakes the native loop, so a blocked
  // Dispatch returns once the call has been handled.
  wxTheApp->CallAfter([fn = std::move(fn)] { fn(); });
}

std::unique_ptr<IUiTimer> TWxUiLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  return std::make_unique<TWxUiTimer>(intervalMs, std::move(onTick));
}

bool TWxUiLoop::IsUiThread() const { return wxIsMainThread(); }

void TWxUiLoop::RepaintNow() {
  if (wxEventLoopBase* active = wxEventLoopBase::GetActive()) active->YieldFor(wxEVT_CATEGORY_UI);
}

}  // namespace mi::platform
