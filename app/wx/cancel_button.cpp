/*
 * Runs each click through the window's handler first and the exchangeable hook second, so a hook
 * that the handler installs already runs for that same click.
 */
#include "app/wx/cancel_button.h"

#include <utility>

namespace mi::app {

TCancelButton::TCancelButton(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxButton(parent, wxID_ANY, "Cancel", pos, size) {
  SetDoubleBuffered(true);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Click(); });
}

mi::platform::ICancelButton::Hook TCancelButton::ExchangeHook(Hook hook) {
  std::swap(hook, hook_);
  return hook;
}

void TCancelButton::Click() {
  if (onClick_)
    onClick_(*this);
  if (hook_) {
    Hook keep = hook_;  // the hook may exchange itself away while it runs
    keep();
  }
}

}  // namespace mi::app
