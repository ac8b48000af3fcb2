#pragma once

#include <functional>

#include "platform/cancel_button.h"

namespace mi::net {

// A worker's hook on one cancel button. After the button's own click
// handling (and any hook installed before this one) a confirmed cancel runs
// onConfirmed. Installed and restored on the UI thread only.
class TCancelHook {
 public:
  TCancelHook() = default;
  ~TCancelHook() { Restore(); }
  TCancelHook(const TCancelHook&) = delete;
  TCancelHook& operator=(const TCancelHook&) = delete;

  void Install(mi::platform::ICancelButton* button, std::function<void()> onConfirmed);
  // Gives the button its previous hook back; later calls do nothing.
  void Restore();
  bool IsInstalled() const { return button_ != nullptr; }

 private:
  void OnClick();

  mi::platform::ICancelButton* button_ = nullptr;
  mi::platform::ICancelButton::Hook previous_;
  std::function<void()> onConfirmed_;
};

}  // namespace mi::net
