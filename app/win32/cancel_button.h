#pragma once

#include "platform/cancel_button.h"

namespace mi::app {

// A cancel button of a Win32 window (its HWND): while a hook is set, the
// button's window procedure is subclassed (SetWindowSubclass), and the hook
// runs after the button's own handling of a mouse-button release or an
// Enter or Space key release, by which time the owner's click handler has
// set CancelConfirmed. Used on the button's thread only.
class TCancelButton : public platform::ICancelButton {
 public:
  explicit TCancelButton(void* button) : button_(button) {}
  ~TCancelButton() override;
  TCancelButton(const TCancelButton&) = delete;
  TCancelButton& operator=(const TCancelButton&) = delete;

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

}  // namespace mi::app
