/*
 * Shows an agreement's text in a dialog that blocks the caller until it closes. The constructor
 * builds the whole window, with the text control and the OK button. ShowAgreement then makes a
 * viewer on the stack, fills it and runs its modal loop, so the dialog and its children are freed
 * as the call returns.
 */
#include "app/wx/agreement_form.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/core/agreement_text.h"
#include "app/core/wizard_layout.h"

namespace mi::app {

namespace {
constexpr int kButtonMargin = 5;
}  // namespace

TAgreementForm::TAgreementForm(wxWindow* parent)
    : FForm(std::make_unique<wxDialog>(
          parent, wxID_ANY, wxString(), wxDefaultPosition,
          wxSize(layout::kAgreementWidth, layout::kAgreementHeight),
          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER,
          kWindowName)) {
  FMemo = new wxTextCtrl(FForm.get(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxVSCROLL);

  auto* panel = new wxPanel(FForm.get());
  auto* okButton = new wxButton(panel, wxID_OK, "OK");
  okButton->Bind(wxEVT_BUTTON, &TAgreementForm::OkButtonClick, this);
  auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
  panelSizer->AddStretchSpacer();
  panelSizer->Add(okButton, wxSizerFlags().Border(wxTOP | wxRIGHT | wxBOTTOM, kButtonMargin));
  panel->SetSizer(panelSizer);

  auto* formSizer = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 gives the text all the spare height when the window is resized; the button panel
  // keeps its own.
  formSizer->Add(FMemo, wxSizerFlags(1).Expand());
  formSizer->Add(panel, wxSizerFlags().Expand());
  FForm->SetSizer(formSizer);

  // Sized before it is centred, because the position is worked out from the size.
  FForm->SetSize(800, 700);
  FForm->CentreOnParent();
}

// The window goes with the viewer; its modal loop has ended by then.
TAgreementForm::~TAgreementForm() = default;

void TAgreementForm::ShowAgreement(wxWindow* parent, const std::string& caption,
                                   const std::string& text) {
  TAgreementForm viewer(parent);
  viewer.FForm->SetTitle(wxString::FromUTF8(caption));
  viewer.FMemo->ChangeValue(wxString::FromUTF8(ToLfLineBreaks(ConvertAgreementMarkup(text))));
  // Puts the caret at the start, so a long text opens at its top.
  viewer.FMemo->SetInsertionPoint(0);
  viewer.FForm->ShowModal();
}

void TAgreementForm::OkButtonClick(wxCommandEvent&) {
  FForm->EndModal(wxID_OK);
}

}  // namespace mi::app
