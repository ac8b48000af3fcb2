#include "app/win32/agreement_viewer.h"

#include <string>

#include "app/core/wizard_layout.h"
#include "app/win32/centre_over_owner.h"
#include "app/win32/dialog_template.h"
#include "app/win32/dpi_scale.h"
#include "platform/win32/wide_text.h"

namespace mi::app {

namespace {

constexpr WORD kTextId = 100;
// Pixels at 96 DPI: the OK button's margins, and the least size the window
// may be dragged to.
constexpr int kButtonMargin = 5;
constexpr int kMinWidth = 240;
constexpr int kMinHeight = 160;
// Dialog units: a standard push button.
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

struct TShown {
  std::wstring caption;
  std::wstring text;
  UINT dpi = 96;
};

int Scaled(int pixels, UINT dpi) { return ScaleToDpi(pixels, static_cast<int>(dpi)); }

TDialogTemplate ViewerTemplate() {
  // Sized in pixels once it exists; the template's size is a placeholder.
  TDialogTemplate viewer(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, 200, 150, L"");
  using C = TDialogTemplate::TControl;
  // No horizontal scrolling: the lines wrap at the window's width.
  viewer.AddItem(C::Edit, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, 0, 0, 200, 120,
                 kTextId, L"");
  viewer.AddItem(C::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, 145, 130, kButtonWidth, kButtonHeight, IDOK, L"OK");
  return viewer;
}

// The text above a panel along the bottom whose right end holds the button.
void Layout(HWND viewer, UINT dpi) {
  RECT client;
  ::GetClientRect(viewer, &client);
  RECT button{0, 0, kButtonWidth, kButtonHeight};
  ::MapDialogRect(viewer, &button);
  const int margin = Scaled(kButtonMargin, dpi);
  const int panelHeight = button.bottom + 2 * margin;
  const int textHeight = client.bottom > panelHeight ? client.bottom - panelHeight : 0;
  ::MoveWindow(::GetDlgItem(viewer, kTextId), 0, 0, client.right, textHeight, TRUE);
  ::MoveWindow(::GetDlgItem(viewer, IDOK), client.right - margin - button.right, textHeight + margin, button.right,
               button.bottom, TRUE);
}

bool HandleViewer(const TShown& shown, HWND viewer, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG: {
      ::SetWindowTextW(viewer, shown.caption.c_str());
      HWND text = ::GetDlgItem(viewer, kTextId);
      ::SendMessageW(text, EM_SETLIMITTEXT, 0, 0);  // a long agreement is not cut
      ::SetWindowTextW(text, shown.text.c_str());
      ::SetWindowPos(viewer, nullptr, 0, 0, Scaled(layout::kAgreementWidth, shown.dpi),
                     Scaled(layout::kAgreementHeight, shown.dpi), SWP_NOMOVE | SWP_NOZORDER);
      Layout(viewer, shown.dpi);
      CentreOverOwner(viewer);
      // The text has the focus, for reading with the keys, without the
      // selection the dialog manager would give it.
      ::SetFocus(text);
      ::SendMessageW(text, EM_SETSEL, 0, 0);
      result = FALSE;
      return true;
    }
    case WM_SIZE:
      Layout(viewer, shown.dpi);
      return true;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {Scaled(kMinWidth, shown.dpi), Scaled(kMinHeight, shown.dpi)};
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC: {
      // Read-only, but a page to read rather than a greyed-out field.
      if (reinterpret_cast<HWND>(lParam) != ::GetDlgItem(viewer, kTextId)) return false;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
      result = reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_WINDOW));
      return true;
    }
    case WM_COMMAND:
      // OK and Enter; Escape and the close box come as IDCANCEL.
      if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return false;
      ::EndDialog(viewer, LOWORD(wParam));
      result = TRUE;
      return true;
    default:
      return false;
  }
}

void ShowViewer(HWND owner, const std::string& caption, const std::string& text) {
  TShown shown{platform::Widen(caption),
               platform::Widen(ReplaceAll(ToLfLineBreaks(ConvertAgreementMarkup(text)), "\n", "\r\n")),
               static_cast<UINT>(WindowDpi(owner))};
  // Whether it showed is said on standard error; the user may click again.
  (void)ShowModalDialog(
      ViewerTemplate(), owner,
      [&shown](HWND viewer, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
        return HandleViewer(shown, viewer, message, wParam, lParam, result);
      },
      "The agreement viewer");
}

}  // namespace

void ShowAgreement(HWND owner, TAgreement which, const TAgreementSite& site) {
  ShowAgreementText(which, site, [owner](const std::string& caption, const std::string& text) {
    ShowViewer(owner, caption, text);
  });
}

void ShowLicenseAgreement(HWND owner) { ShowAgreement(owner, TAgreement::License, MakerAgreementSite()); }

void ShowServiceLevelAgreement(HWND owner) {
  ShowAgreement(owner, TAgreement::ServiceLevel, MakerAgreementSite());
}

}  // namespace mi::app
