/*
 * Asks for a user name and password in a modal dialog built in memory. AskForCredentials keeps a
 * TQuestion on its stack while ShowModalDialog runs, and HandleLogin reads the message from it and
 * puts the typed values into it. A timer polls the caller's cancel function, since the modal loop
 * would otherwise not notice it. The caller's answer is written only after OK without a cancel.
 */
#include "app/win32/credentials_dialog.h"

#include <string>
#include <vector>

#include "app/core/agreement_text.h"
#include "app/core/credentials_question.h"
#include "app/win32/centre_over_owner.h"
#include "app/win32/dialog_template.h"
#include "platform/secure_zero.h"
#include "platform/win32/wide_text.h"

namespace mi::app {

namespace {

constexpr WORD kMessageId = 100;
constexpr WORD kUserId = 101;
constexpr WORD kPasswordId = 102;
constexpr UINT_PTR kPollTimer = 1;
// How soon a cancelled request closes the question.
constexpr UINT kPollMs = 100;

// Dialog units. The message's height grows to fit its text as the dialog opens.
constexpr short kWidth = 230;
constexpr short kMargin = 7;
constexpr short kLabelWidth = 54;
// 7 + 54 + 3 = 64, which leaves the fields 230 - 64 - 7 = 159 units of width.
constexpr short kFieldX = kMargin + kLabelWidth + 3;
constexpr short kFieldWidth = kWidth - kFieldX - kMargin;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

// Lives for one modal call, so it can point at the caller's function instead of copying it. The
// pointer is always set, but the function behind it may be empty.
struct TQuestion {
  const std::function<bool()>* cancelled;
  std::wstring message;
  mi::net::TCredentials typed;
};

TDialogTemplate LoginTemplate(const mi::net::TCredentialsRequest& request) {
  TDialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, kWidth, 79,
                         platform::Widen(request.proxy ? kProxyLoginTitle : kServerLoginTitle));
  using C = TDialogTemplate::TControl;
  // The asker and the realm are the peer's text: never mnemonics.
  dialog.AddItem(C::Static, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kMargin, kMargin, kWidth - 2 * kMargin, 8,
                 kMessageId, L"");
  // Each label before its field, so a screen reader names the field by it.
  dialog.AddItem(C::Static, SS_LEFT, kMargin, 24, kLabelWidth, 8, 0xFFFF, L"User name:");
  dialog.AddItem(C::Edit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kFieldX, 22, kFieldWidth, 14, kUserId, L"");
  dialog.AddItem(C::Static, SS_LEFT, kMargin, 42, kLabelWidth, 8, 0xFFFF, L"Password:");
  dialog.AddItem(C::Edit, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kFieldX, 40, kFieldWidth, 14,
                 kPasswordId, L"");
  // 79 - 7 - 14 = 58. The message's growth later moves the buttons down from here, along with the
  // fields.
  const short buttonsY = 79 - kMargin - kButtonHeight;
  dialog.AddItem(C::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, kWidth - kMargin - 2 * kButtonWidth - 4, buttonsY,
                 kButtonWidth, kButtonHeight, IDOK, L"OK");
  dialog.AddItem(C::Button, BS_PUSHBUTTON | WS_TABSTOP, kWidth - kMargin - kButtonWidth, buttonsY, kButtonWidth,
                 kButtonHeight, IDCANCEL, L"Cancel");
  return dialog;
}

// Grows the message to the height its text needs at its width, and moves
// what lies below it down as far.
void FitMessage(HWND dialog) {
  HWND message = ::GetDlgItem(dialog, kMessageId);
  RECT box;
  ::GetWindowRect(message, &box);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
  // The text is read back from the control, so it must have been set before this function runs.
  const int length = ::GetWindowTextLengthW(message);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::GetWindowTextW(message, text.data(), length + 1);
  HDC dc = ::GetDC(message);
  // A new device context starts with the system font; measuring without the dialog's own font
  // would give the wrong height. The old font goes back in before the context is released.
  const HGDIOBJ font = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(dialog, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, box.right - box.left, 0};
  ::DrawTextW(dc, text.c_str(), length, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  ::SelectObject(dc, font);
  ::ReleaseDC(message, dc);
  // If the text needs 48 pixels and the box is 16 high, everything below moves down by 32. A text
  // that already fits leaves the layout as it is.
  const int grow = needed.bottom - (box.bottom - box.top);
  if (grow <= 0) return;
  ::SetWindowPos(message, nullptr, 0, 0, box.right - box.left, needed.bottom, SWP_NOMOVE | SWP_NOZORDER);
  // Every other child counts as lying below the message, so a control added above or beside it
  // would be moved as well.
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (child == message) continue;
    RECT place;
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    ::SetWindowPos(child, nullptr, place.left, place.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  // The outer frame grows by the same amount, which keeps the bottom margin under the buttons.
  RECT frame;
  ::GetWindowRect(dialog, &frame);
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER);
}

// A field's text as UTF-8; the wide copy is wiped, and so is the field.
std::string TakeFieldText(HWND dialog, int id) {
  HWND field = ::GetDlgItem(dialog, id);
  // One more than the length, for the terminating null that GetWindowTextW writes. An empty field
  // thus still has a buffer, and gives an empty string.
  std::vector<wchar_t> wide(static_cast<std::size_t>(::GetWindowTextLengthW(field)) + 1, L'\0');
  const int length = ::GetWindowTextW(field, wide.data(), static_cast<int>(wide.size()));
  std::string text = platform::Narrow(std::wstring_view(wide.data(), static_cast<std::size_t>(length)));
  platform::SecureZero(wide.data(), wide.size() * sizeof(wchar_t));
  ::SetWindowTextW(field, L"");
  return text;
}

bool HandleLogin(TQuestion& question, HWND dialog, UINT message, WPARAM wParam, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG:
      ::SetDlgItemTextW(dialog, kMessageId, question.message.c_str());
      // Needs the message set above, and comes before the centring, which measures the window at
      // its final height.
      FitMessage(dialog);
      CentreOverOwner(dialog);
      // Tests whether there is a function at all, without calling it. With none the timer never
      // starts, so the WM_TIMER case does not call an empty function.
      if (*question.cancelled) ::SetTimer(dialog, kPollTimer, kPollMs, nullptr);
      ::SetFocus(::GetDlgItem(dialog, kUserId));
      result = FALSE;  // the focus is set
      return true;
    case WM_TIMER:
      if (wParam == kPollTimer && (*question.cancelled)()) ::EndDialog(dialog, IDCANCEL);
      result = TRUE;
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // Read while the controls still exist: they are gone once ShowModalDialog returns. Cancel
        // skips this and leaves typed empty.
        question.typed.user = TakeFieldText(dialog, kUserId);
        question.typed.password = TakeFieldText(dialog, kPasswordId);
      } else if (LOWORD(wParam) != IDCANCEL) {  // Escape and the close box come as IDCANCEL
        return false;
      }
      ::EndDialog(dialog, LOWORD(wParam));
      result = TRUE;
      return true;
    // Left unhandled, so that the dialog manager's own processing still follows.
    case WM_DESTROY:
      ::KillTimer(dialog, kPollTimer);
      return false;
    default:
      return false;
  }
}

}  // namespace

bool AskForCredentials(const mi::net::TCredentialsRequest& request, const std::function<bool()>& cancelled,
                       mi::net::TCredentials& answer) {
  // The initialiser follows the field order: the caller's function, the message with CR LF line
  // breaks, empty credentials.
  TQuestion question{&cancelled, platform::Widen(ReplaceAll(CredentialsQuestion(request), "\n", "\r\n")), {}};
  const INT_PTR chosen = ShowModalDialog(
      LoginTemplate(request), ::GetActiveWindow(),
      [&question](HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
        return HandleLogin(question, dialog, message, wParam, result);
      },
      "The login dialog");
  // A cancel of the request wins over an answer given at the same moment.
  if (chosen != IDOK || (cancelled && cancelled())) return false;
  // Reached only with OK. After a decline, a cancel or a dialog that could not be shown (-1),
  // answer keeps what the caller had in it.
  answer = question.typed;
  return true;
}

}  // namespace mi::app
