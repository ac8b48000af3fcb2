#pragma once

#include <memory>
#include <string>

class wxButton;
class wxCommandEvent;
class wxDialog;
class wxTextCtrl;
class wxWindow;

namespace mi::app {

// The agreement viewer: a sizeable window with the text, read-only and
// word-wrapped, above a panel with the OK button. It only shows text;
// accepting is done with the wizard's check boxes.
class TAgreementForm {
 public:
  // Shows text (with the web site's markup converted) in a modal viewer
  // centred over parent, and frees the viewer when its window closes.
  static void ShowAgreement(wxWindow* parent, const std::string& caption, const std::string& text);

  explicit TAgreementForm(wxWindow* parent);
  ~TAgreementForm();
  TAgreementForm(const TAgreementForm&) = delete;
  TAgreementForm& operator=(const TAgreementForm&) = delete;

  // The window's name, by which tests find the viewer while it is modal.
  static constexpr const char* kWindowName = "AgreementViewer";

 private:
  void OkButtonClick(wxCommandEvent& event);

  std::unique_ptr<wxDialog> FForm;
  wxTextCtrl* FMemo;  // owned by FForm, as every child window
};

}  // namespace mi::app
