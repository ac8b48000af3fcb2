#pragma once

#include <string>
#include <wx/popupwin.h>

class wxStaticText;

namespace mi::app {

// A balloon-style hint shown below a control. A popup of its own rather than
// a native tooltip, because the wizard must hide it on demand.
class THintBalloon : public wxPopupWindow {
 public:
  explicit THintBalloon(wxWindow* owner);

  void ShowAt(wxWindow* control, const std::string& text);
  void HideHint();

  bool IsShowing() const { return IsShown(); }
  const std::string& Text() const { return text_; }
  wxWindow* Anchor() const { return anchor_; }

 private:
  wxStaticText* label_;
  std::string text_;
  wxWindow* anchor_ = nullptr;
};

}  // namespace mi::app
