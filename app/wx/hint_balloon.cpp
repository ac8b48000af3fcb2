/*
 * Shows one reusable popup that takes its text and font anew for each control it is attached to.
 */
#include "app/wx/hint_balloon.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace mi::app {

THintBalloon::THintBalloon(wxWindow* owner) : wxPopupWindow(owner, wxBORDER_SIMPLE) {
  SetBackgroundColour(wxColour(255, 255, 225));
  label_ = new wxStaticText(this, wxID_ANY, "");
  label_->SetForegroundColour(*wxBLACK);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(label_, 0, wxALL, 6);
  SetSizer(sizer);
}

void THintBalloon::ShowAt(wxWindow* control, const std::string& text) {
  text_ = text;
  anchor_ = control;
  label_->SetLabelText(wxString::FromUTF8(text));
  label_->SetFont(control->GetFont());
  GetSizer()->Fit(this);
  const wxSize size = control->GetSize();
  // For a control 100 wide and 20 high, the origin is 50 pixels along its top edge, and the height
  // of 20 keeps the popup clear of the control.
  Position(control->ClientToScreen(wxPoint(size.x / 2, 0)), wxSize(0, size.y));
  Show();
}

void THintBalloon::HideHint() {
  anchor_ = nullptr;
  Hide();
}

}  // namespace mi::app
