#include "app/wx/credentials_dialog.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include "platform/ui_loop.h"

namespace mi::app {

TCredentialsDialog::TCredentialsDialog(wxWindow* owner, const mi::net::TCredentialsRequest& request)
    : wxDialog(owner, wxID_ANY, request.proxy ? kProxyLoginTitle : kServerLoginTitle) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  lbMessage = new wxStaticText(this, wxID_ANY, "");
  // The realm is the peer's text: shown literally, never as markup or mnemonics.
  lbMessage->SetLabelText(wxString::FromUTF8(CredentialsQuestion(request)));
  lbMessage->Wrap(FromDIP(360));
  column->Add(lbMessage, 0, wxALL, FromDIP(12));

  auto* fields = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
  fields->AddGrowableCol(1);
  edUser = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(FromDIP(220), -1));
  edPassword = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(FromDIP(220), -1),
                              wxTE_PASSWORD | wxTE_PROCESS_ENTER);
  fields->Add(new wxStaticText(this, wxID_ANY, "User name:"), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(edUser, 1, wxEXPAND);
  fields->Add(new wxStaticText(this, wxID_ANY, "Password:"), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(edPassword, 1, wxEXPAND);
  column->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));

  auto* buttons = new wxStdDialogButtonSizer();
  btOk = new wxButton(this, wxID_OK, "OK");
  btCancel = new wxButton(this, wxID_CANCEL, "Cancel");
  buttons->AddButton(btOk);
  buttons->AddButton(btCancel);
  buttons->Realize();
  column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, FromDIP(12));
  SetSizerAndFit(column);
  btOk->SetDefault();
  // Enter in the password field answers, as in any login form.
  edPassword->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Finish(wxID_OK); });
  btOk->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_OK); });
  // Escape arrives here too, as a click of the Cancel button.
  btCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_CANCEL); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(wxID_CANCEL); });
  CentreOnParent();
  edUser->SetFocus();
}

void TCredentialsDialog::Finish(int answer) {
  if (answer_ == 0)
    answer_ = answer;
  if (IsModal())
    EndModal(answer_);
  else
    Hide();
}

bool AskForCredentials(const mi::net::TCredentialsRequest& request,
                       const std::function<bool()>& cancelled, mi::net::TCredentials& answer) {
  TCredentialsDialog dialog(wxTheApp->GetTopWindow(), request);
  int result = 0;
  if (!cancelled) {
    result = dialog.ShowModal();
  } else {
    dialog.Show();
    dialog.Raise();
    // Whatever cancels the request is seen within a tick, even when no
    // message of its own wakes this loop.
    auto poll = mi::platform::UiLoop().CreateTimer(100, [] {});
    poll->Start();
    mi::platform::HandleMessagesUntil([&] { return dialog.Answer() != 0 || cancelled(); });
    dialog.Hide();
    // A cancel of the request wins over an answer given at the same moment.
    if (cancelled())
      return false;
    result = dialog.Answer();
  }
  if (result != wxID_OK)
    return false;
  answer.user = dialog.edUser->GetValue().utf8_string();
  answer.password = dialog.edPassword->GetValue().utf8_string();
  // The controls' copies go with the dialog; clear what wx lets us reach.
  dialog.edPassword->ChangeValue("");
  return true;
}

}  // namespace mi::app
