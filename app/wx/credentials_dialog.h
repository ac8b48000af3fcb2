#pragma once

#include <functional>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/core/credentials_question.h"
#include "net/credentials.h"

namespace mi::app {

// Asks for the user name and password that a server or a proxy wants.
// OK and Cancel carry the standard ids; closing the window is a Cancel.
class TCredentialsDialog : public wxDialog {
 public:
  TCredentialsDialog(wxWindow* owner, const mi::net::TCredentialsRequest& request);

  // wxID_OK or wxID_CANCEL once answered, 0 before.
  int Answer() const { return answer_; }

  wxStaticText* lbMessage = nullptr;
  wxTextCtrl* edUser = nullptr;
  wxTextCtrl* edPassword = nullptr;  // hidden as it is typed
  wxButton* btOk = nullptr;
  wxButton* btCancel = nullptr;

 private:
  void Finish(int answer);

  int answer_ = 0;
};

// The program's credentials prompt: the dialog, owned by the wizard, on the
// UI thread. With cancelled (a worker waits) the wizard stays usable, so its
// cancel and close reach the worker, and the dialog closes when cancelled()
// turns true; without it the dialog is modal.
bool AskForCredentials(const mi::net::TCredentialsRequest& request,
                       const std::function<bool()>& cancelled, mi::net::TCredentials& answer);

}  // namespace mi::app
