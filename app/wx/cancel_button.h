#pragma once

#include <functional>
#include <wx/button.h>

#include "platform/cancel_button.h"

namespace mi::app {

// The wizard's cancel button. A click (mouse, Space or Enter) runs the
// window's click handler, which records the user's answer in
// CancelConfirmed, and then the hook a running transfer installed.
class TCancelButton : public wxButton, public mi::platform::ICancelButton {
 public:
  using ClickHandler = std::function<void(TCancelButton&)>;

  TCancelButton(wxWindow* parent, const wxPoint& pos, const wxSize& size);

  void SetClickHandler(ClickHandler handler) { onClick_ = std::move(handler); }

  bool CancelConfirmed() const override { return FCancelConfirmed; }
  void SetCancelConfirmed(bool confirmed) override { FCancelConfirmed = confirmed; }
  Hook ExchangeHook(Hook hook) override;
  bool IsHooked() const { return static_cast<bool>(hook_); }

  // What a click does; also what tests call in place of a mouse click.
  void Click();

 private:
  bool FCancelConfirmed = false;
  ClickHandler onClick_;
  Hook hook_;
};

}  // namespace mi::app
