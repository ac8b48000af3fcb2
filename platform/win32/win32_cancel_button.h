#pragma once

#include "platform/cancel_button.h"

namespace mi::platform {

// A cancel button of a Win32 window (its HWND): while a hook is set, the
// button's window procedure is subclassed (SetWindowSubclass), and the hook
// runs after the button's own handling of a mouse-button release or an
// Enter or Space key release, by which time the owner's click handler has
// set CancelConfirmed. Used on the button's thread only.
class TWin32CancelButton : public ICancelButton {
 public:
  explicit TWin32CancelButton(void* button) : button_(button) {}
  ~TWin32CancelButton() override;
  TWin32CancelButton(const TWin32CancelButton&) = delete;
  TWin32CancelButton& operator=(const TWin32CancelButton&) = delete;

  bool CancelConfirmed() const override { return confirmed_; }
  void SetCancelConfirmed(bool confirmed) override { confirmed_ = confirmed; }
  Hook ExchangeHook(Hook hook) override;

  void* Handle() const { return button_; }
  bool IsSubclassed() const { return subclassed_; }

 private:
  struct TSubclass;  // the procedure put in the button's place
  friend struct TSubclass;

  void Unsubclass();

  void* button_;
  bool confirmed_ = false;
  bool subclassed_ = false;
  Hook hook_;
};

}  // namespace mi::platform
