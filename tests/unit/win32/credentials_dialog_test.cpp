/*
 * Opens the real credentials question and answers it from a callback that runs on the dialog while
 * the asking call is still waiting. Ask is the common path: it sets up the watch, calls
 * AskForCredentials with answer_ as the output, and checks that a dialog was seen and the owner is
 * enabled again. The tests act by button clicks, posted keys or a cancel flag, then compare the
 * returned bool and answer_.
 */
#include <gtest/gtest.h>

#include "app/win32/credentials_dialog.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"
#include "support/modal_dialog_watch.h"
#include "test_window.h"

namespace {

using mi::net::TCredentials;
using mi::net::TCredentialsRequest;
using mi::test::TModalDialogWatch;

// The realm contains an ampersand on purpose: the expected dialog text has it once, neither
// dropped nor doubled.
TCredentialsRequest ProxyOverHttp() {
  TCredentialsRequest request;
  request.proxy = true;
  request.status = 407;
  request.scheme = "http";
  request.host = "proxy.test:3128";
  request.realm = "Corp & Co";
  request.unencrypted = true;
  return request;
}

class CredentialsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // The owner is then shown and made active because the dialog is expected to take the active
    // window as its owner; the first test compares the two handles.
    ASSERT_NE(owner_.Handle(), nullptr) << mi::test::kNoWindow;
    ::ShowWindow(owner_.Handle(), SW_SHOW);
    ::SetActiveWindow(owner_.Handle());
  }

  // Asks, with act run on the dialog once it shows.
  bool Ask(const TCredentialsRequest& request, std::function<void(HWND)> act,
           const std::function<bool()>& cancelled = {}) {
    // The watch has to exist before the call below, which does not return until the dialog has
    // closed.
    TModalDialogWatch watch(std::move(act));
    const bool given = mi::app::AskForCredentials(request, cancelled, answer_);
    EXPECT_TRUE(watch.Seen()) << "the dialog did not show";
    EXPECT_TRUE(::IsWindowEnabled(owner_.Handle())) << "the owner is enabled again";
    return given;
  }

  // Finds the fields by window class and style instead of by control id: an Edit child with
  // ES_PASSWORD gets the password, another Edit child gets the user name.
  static void Type(HWND dialog, const wchar_t* user, const wchar_t* password) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16] = {};
      ::GetClassNameW(child, name, 16);
      if (::lstrcmpiW(name, L"Edit") == 0)
        ::SetWindowTextW(child, (::GetWindowLongW(child, GWL_STYLE) & ES_PASSWORD) ? password : user);
    }
  }
  // Gives null when no child has the style bit; the first test uses that to tell whether the
  // password is hidden.
  static HWND PasswordField(HWND dialog) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (::GetWindowLongW(child, GWL_STYLE) & ES_PASSWORD) return child;
    return nullptr;
  }
  static void Click(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

  mi::test::TTestWindow owner_;
  TCredentials answer_;
};

TEST_F(CredentialsDialogTest, TheDialogSaysWhoAsksForWhatRealmAndOverWhichScheme) {
  TCredentialsRequest server;
  server.status = 401;
  server.scheme = "https";
  server.host = "shop.test:443";
  const struct {
    const char* what;
    TCredentialsRequest request;
    std::wstring title;
    std::wstring text;
  } cases[] = {
      {"a proxy over http, Basic only", ProxyOverHttp(), L"Proxy Login",
       L"The proxy http://proxy.test:3128 asks for a user name and password.\r\nRealm: Corp & Co\r\n"
       L"Warning: the password would travel unencrypted (Basic over http): anyone on the network between can "
       L"read it."},
      {"a server over https without a realm", server, L"Server Login",
       L"The server https://shop.test:443 asks for a user name and password."},
  };
  for (const auto& c : cases) {
    // The callback copies what it sees into these locals, since the dialog no longer exists when
    // the expectations run. ownerEnabled and passwordHidden start at the failing value, so a
    // callback that did not run cannot pass.
    std::wstring title, text;
    HWND owner = nullptr;
    bool ownerEnabled = true, passwordHidden = false;
    std::vector<std::wstring> labels;
    Ask(c.request, [&](HWND dialog) {
      title = TModalDialogWatch::WindowText(dialog);
      text = TModalDialogWatch::WindowText(TModalDialogWatch::Child(dialog, L"Static"));
      for (const wchar_t* label : {L"User name:", L"Password:"})
        if (TModalDialogWatch::Child(dialog, L"Static", label)) labels.push_back(label);
      passwordHidden = PasswordField(dialog) != nullptr;
      owner = ::GetWindow(dialog, GW_OWNER);
      ownerEnabled = ::IsWindowEnabled(owner_.Handle());
      // Ends the dialog; without an answer Ask would go on waiting.
      Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(title, c.title) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(labels.size(), 2u) << c.what;
    EXPECT_TRUE(passwordHidden) << c.what;
    EXPECT_EQ(owner, owner_.Handle()) << c.what << ": owned by the active window";
    EXPECT_FALSE(ownerEnabled) << c.what << ": modal";
  }
}

TEST_F(CredentialsDialogTest, AnAnswerGivesWhatWasTypedAndADeclineGivesNothing) {
  // Enter, Escape and the close command are posted, not sent: a dialog's message loop handles the
  // Enter and Escape keys as it takes them from the queue, and a sent message would go past that
  // loop straight to the field.
  const struct {
    const char* what;
    std::function<void(HWND)> answer;
    bool given;
  } cases[] = {
      {"OK clicked", [](HWND d) { Click(d, IDOK); }, true},
      {"Enter in the password field",
       [](HWND d) { ::PostMessageW(PasswordField(d), WM_KEYDOWN, VK_RETURN, 0); }, true},
      {"Cancel clicked", [](HWND d) { Click(d, IDCANCEL); }, false},
      {"Escape", [](HWND d) { ::PostMessageW(PasswordField(d), WM_KEYDOWN, VK_ESCAPE, 0); }, false},
      {"the close box", [](HWND d) { ::PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that credentials left by an accepted case cannot show up in a
    // declined one.
    answer_ = TCredentials();
    const bool given = Ask(ProxyOverHttp(), [&](HWND dialog) {
      Type(dialog, L"anna", L"p\u00e4ss w\u00f6rd");
      c.answer(dialog);
    });
    EXPECT_EQ(given, c.given) << c.what;
    if (c.given) {
      EXPECT_EQ(answer_.user, "anna") << c.what;
      // The wide text comes back as UTF-8: U+00E4 becomes the bytes C3 A4 and U+00F6 becomes C3
      // B6.
      EXPECT_EQ(answer_.password, "p\xc3\xa4ss w\xc3\xb6rd") << c.what;
    } else {
      EXPECT_TRUE(answer_.Empty()) << c.what;
    }
  }
}

TEST_F(CredentialsDialogTest, ACancelledRequestClosesTheQuestionAndWinsOverAnAnswer) {
  bool cancelled = false;
  const auto isCancelled = [&cancelled] { return cancelled; };
  // Nobody answers: the poll closes it.
  EXPECT_FALSE(Ask(ProxyOverHttp(), [&](HWND) { cancelled = true; }, isCancelled));

  // Here the flag is set and OK is clicked within one callback, so the answer arrives when the
  // request is already cancelled. It must be refused, and the typed text must not reach answer_.
  cancelled = false;
  EXPECT_FALSE(Ask(
      ProxyOverHttp(),
      [&](HWND dialog) {
        Type(dialog, L"anna", L"secret");
        cancelled = true;
        Click(dialog, IDOK);
      },
      isCancelled));
  EXPECT_TRUE(answer_.Empty());

  // The same steps without the cancellation, to show that the refusal above came from the flag and
  // not from having a poll function at all.
  cancelled = false;
  EXPECT_TRUE(Ask(
      ProxyOverHttp(),
      [&](HWND dialog) {
        Type(dialog, L"anna", L"secret");
        Click(dialog, IDOK);
      },
      isCancelled))
      << "answered while the request still waits";
}

}  // namespace
