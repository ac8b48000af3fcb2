#include <wx/app.h>

#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/wx/wx_ui_loop.h"

class TMiniInstallerApp : public wxApp {
 public:
  bool OnInit() override {
    // Our parameters are the installer's, not wx's: no base OnInit, which
    // would parse them as wx options.
    mi::platform::SetUiLoop(&uiLoop_);
    std::vector<std::string> params;
    for (int i = 1; i < argc; ++i) params.push_back(argv[i].utf8_string());
    auto* form = mi::app::TfmBaseMainForm::Create<mi::app::TfmMain>(std::move(params));
    SetTopWindow(form);
    form->Show();
    return true;
  }

 private:
  mi::platform::TWxUiLoop uiLoop_;
};

wxIMPLEMENT_APP(TMiniInstallerApp);
