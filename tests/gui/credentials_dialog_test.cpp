#include <wx/app.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>

#include "app/wx/credentials_dialog.h"
#include "gui_support.h"

namespace mi::test {
namespace {

app::TCredentialsDialog* ShownCredentialsDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<app::TCredentialsDialog*>(window); dialog && dialog->IsShown()) return dialog;
  return nullptr;
}

net::TCredentialsRequest ProxyAsks() {
  net::TCredentialsRequest ask;
  ask.proxy = true;
  ask.status = 407;
  ask.host = "127.0.0.1:3128";
  ask.realm = "Corp & <b>Co</b>";
  ask.reason = "Proxy Authentication Required";
  return ask;
}

// The dialog as a waiting worker has it: not modal, the wizard usable. Once
// it shows with the user field focused, act plays the user through the X
// server; cancelled turns true when the request is cancelled (or a stuck
// test gives up).
struct TRun {
  bool given = false;
  net::TCredentials answer;
};
TRun AskWhileWorkerWaits(const std::function<void(app::TCredentialsDialog&)>& act, const bool* cancel = nullptr) {
  TRun run;
  bool acted = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  run.given = app::AskForCredentials(
      ProxyAsks(),
      [&] {
        if (!acted) {
          app::TCredentialsDialog* dialog = ShownCredentialsDialog();
          if (dialog && wxWindow::FindFocus() == dialog->edUser) {
            acted = true;
            act(*dialog);
          }
        }
        if (std::chrono::steady_clock::now() > giveUp) {
          app::TCredentialsDialog* dialog = ShownCredentialsDialog();
          ADD_FAILURE() << "the dialog never answered; shown " << (dialog != nullptr) << ", focus on "
                        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"none")
                        << (dialog ? " user [" + dialog->edUser->GetValue().utf8_string() + "] password [" +
                                         dialog->edPassword->GetValue().utf8_string() + "]"
                                   : std::string());
          return true;
        }
        return cancel && *cancel;
      },
      run.answer);
  return run;
}

TEST_F(WizardTest, CredentialsDialogTypedIntoThroughTheXServer) {
  auto& f = Open();
  wxUIActionSimulator input;
  bool checked = false;
  const TRun typed = AskWhileWorkerWaits([&](app::TCredentialsDialog& dialog) {
    EXPECT_EQ(dialog.GetParent(), &f) << "owned by the wizard";
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_TRUE(f.IsEnabled()) << "the wizard's cancel stays reachable";
    // Wrapped to the dialog's width; the words as they are, markup and all.
    wxString message = dialog.lbMessage->GetLabelText();
    message.Replace("\n", " ");
    EXPECT_EQ(message.utf8_string(),
              "The proxy 127.0.0.1:3128 asks for a user name and password. Realm: Corp & <b>Co</b>");
    EXPECT_TRUE(dialog.edPassword->HasFlag(wxTE_PASSWORD));
    checked = true;
    // Without a window manager the keyboard follows the pointer: the user
    // clicks into the field first.
    input.MouseMove(dialog.edUser->GetScreenRect().GetPosition() + wxPoint(10, 8));
    input.MouseClick();
    input.Text("proxyuser");
    input.Char(WXK_TAB);
    input.Text("pr0xy-secret");
    input.Char(WXK_RETURN);
  });
  EXPECT_TRUE(checked);
  EXPECT_TRUE(typed.given);
  EXPECT_EQ(typed.answer.user, "proxyuser");
  EXPECT_EQ(typed.answer.password, "pr0xy-secret");
  EXPECT_EQ(ShownCredentialsDialog(), nullptr);
}

TEST_F(WizardTest, CredentialsDialogCancelEscapeAndRequestCancel) {
  Open();
  wxUIActionSimulator input;
  const std::function<void(app::TCredentialsDialog&)> refusals[] = {
      [&](app::TCredentialsDialog& dialog) {
        input.Text("someone");
        input.MouseMove(dialog.btCancel->GetScreenRect().GetPosition() + wxPoint(10, 8));
        input.MouseClick();
      },
      [&](app::TCredentialsDialog& dialog) {
        input.MouseMove(dialog.edUser->GetScreenRect().GetPosition() + wxPoint(10, 8));
        input.MouseClick();
        input.Text("someone");
        input.Char(WXK_ESCAPE);
      },
  };
  for (const auto& refuse : refusals) {
    const TRun run = AskWhileWorkerWaits(refuse);
    EXPECT_FALSE(run.given);
    EXPECT_TRUE(run.answer.Empty());
    EXPECT_EQ(ShownCredentialsDialog(), nullptr);
  }

  // The wizard's cancel while the user types: the dialog closes, nothing given.
  bool cancel = false;
  const TRun cancelled = AskWhileWorkerWaits(
      [&](app::TCredentialsDialog&) {
        input.Text("half");
        wxTheApp->CallAfter([&] { cancel = true; });
      },
      &cancel);
  EXPECT_FALSE(cancelled.given);
  EXPECT_EQ(ShownCredentialsDialog(), nullptr);
}

// The realm is the peer's bytes: whatever it holds, the dialog shows who asks
// (scheme, host and port), a printable realm, and warns when the answer
// would travel unencrypted.
TEST_F(WizardTest, CredentialsDialogTextForEveryRealm) {
  Open();
  const std::string asks = "The proxy http://127.0.0.1:3128 asks for a user name and password.";
  const std::string cutInAChar = std::string(199, 'a') + "\xC3\xA9";
  struct Case {
    std::string realm;
    bool unencrypted;
    std::string shown;
  };
  const Case cases[] = {
      {"Corp & <b>Co</b>", false, asks + " Realm: Corp & <b>Co</b>"},
      {"Corp\xFF", false, asks + " Realm: Corp\xEF\xBF\xBD"},
      {cutInAChar.substr(0, 200), false, asks + " Realm: " + std::string(199, 'a')},
      {cutInAChar, false, asks + " Realm: " + std::string(199, 'a')},
      {"a\x1B[31mb\r\nc\x7F\xC2\x85", false, asks + " Realm: a[31mbc"},
      {"\xE2\x80\xAE" "exe.gnp \xE2\x81\xA6" "x\xE2\x81\xA9", false, asks + " Realm: exe.gnp x"},
      {"", false, asks},
      {"Tinyproxy", true, asks + " Realm: Tinyproxy " + app::kUnencryptedWarning},
  };
  for (const auto& c : cases) {
    net::TCredentialsRequest ask = ProxyAsks();
    ask.scheme = "http";
    ask.realm = c.realm;
    ask.unencrypted = c.unencrypted;
    app::TCredentialsDialog dialog(wxTheApp->GetTopWindow(), ask);
    // Wrapped to the dialog's width; the words as they are, markup and all.
    wxString message = dialog.lbMessage->GetLabelText();
    message.Replace("\n", " ");
    EXPECT_EQ(message.utf8_string(), c.shown) << c.realm;
    EXPECT_EQ(dialog.GetTitle(), "Proxy Login");
  }
}

// Asked on the UI thread itself (an agreement page, say) the dialog is modal.
class TFillIn : public wxExpectModalBase<app::TCredentialsDialog, TFillIn> {
 protected:
  int OnInvoked(app::TCredentialsDialog* dialog) const override {
    dialog->edUser->ChangeValue("u");
    dialog->edPassword->ChangeValue("p");
    return wxID_OK;
  }
};

TEST_F(WizardTest, CredentialsDialogIsModalWithoutAWaitingWorker) {
  Open();
  net::TCredentials answer;
  bool given = false;
  wxTEST_DIALOG(given = app::AskForCredentials(ProxyAsks(), {}, answer), TFillIn());
  EXPECT_TRUE(given);
  EXPECT_EQ(answer.user, "u");
  EXPECT_EQ(answer.password, "p");
}

}  // namespace
}  // namespace mi::test
