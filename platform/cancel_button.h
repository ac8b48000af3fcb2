#pragma once

#include <functional>

namespace mi::platform {

// What a threaded client needs of a wizard cancel button: whether the user
// confirmed the cancel, and a hook that runs after the button's own click
// handling (mouse or Enter/Space). Hooks are exchanged on the UI thread only.
class ICancelButton {
 public:
  using Hook = std::function<void()>;
  virtual ~ICancelButton() = default;
  virtual bool CancelConfirmed() const = 0;
  virtual void SetCancelConfirmed(bool confirmed) = 0;
  // Installs hook and returns the one it replaces (empty when none).
  virtual Hook ExchangeHook(Hook hook) = 0;
};

// A cancel button without a widget, for code and tests that run without a
// display: Click plays the user's answer, then the hook.
class TPlainCancelButton : public ICancelButton {
 public:
  bool CancelConfirmed() const override { return confirmed_; }
  void SetCancelConfirmed(bool confirmed) override { confirmed_ = confirmed; }
  Hook ExchangeHook(Hook hook) override { std::swap(hook, hook_); return hook; }
  void Click(bool userConfirms) {
    confirmed_ = userConfirms;
    if (hook_) {
      Hook keep = hook_;  // the hook may exchange itself away
      keep();
    }
  }
  bool IsHooked() const { return static_cast<bool>(hook_); }

 private:
  bool confirmed_ = false;
  Hook hook_;
};

}  // namespace mi::platform
