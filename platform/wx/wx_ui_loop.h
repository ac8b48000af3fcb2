#pragma once

#include "platform/ui_loop.h"

namespace mi::platform {

// The program's UI loop on wxWidgets: one dispatch of the running wx event
// loop, calls queued through the application object, wxTimer ticks.
class TWxUiLoop : public IUiLoop {
 public:
  void HandleOneMessage() override;
  void Post(std::function<void()> fn) override;
  std::unique_ptr<IUiTimer> CreateTimer(int intervalMs, std::function<void()> onTick) override;
  bool IsUiThread() const override;
  void RepaintNow() override;
};

}  // namespace mi::platform
