#pragma once

#include <memory>
#include <string>

#include "platform/ui_loop.h"
#include "platform/win32/windows_api.h"

namespace mi::app {

// A balloon hint at a control (a tracking tooltip in balloon style), which
// goes by itself after a while and whenever the wizard hides it.
class THintBalloon {
 public:
  explicit THintBalloon(HWND owner);
  ~THintBalloon();
  THintBalloon(const THintBalloon&) = delete;
  THintBalloon& operator=(const THintBalloon&) = delete;

  void ShowAt(HWND control, const std::string& text);
  void Hide();

  bool IsShowing() const { return anchor_ != nullptr; }
  const std::string& Text() const { return text_; }
  HWND Anchor() const { return anchor_; }

 private:
  HWND owner_;
  HWND tip_ = nullptr;
  std::wstring shown_;  // the tooltip keeps a pointer to it
  std::string text_;
  HWND anchor_ = nullptr;
  std::unique_ptr<platform::IUiTimer> hideTimer_;
};

}  // namespace mi::app
