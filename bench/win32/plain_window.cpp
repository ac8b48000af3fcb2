// The Windows start-up yardstick: a plain Win32 program that shows a window
// of the wizard's start page size with its texts (a 106x106 picture, the bold
// heading, "Please wait", two labelled check boxes and the button) in the
// message font, and nothing else: no manifest, no worker, no network.
#include "platform/win32/windows_api.h"

#include "app/core/wizard_layout.h"

namespace {

namespace layout = mi::app::layout;

constexpr wchar_t kClass[] = L"PlainWin32Window";
// The button's place is relative to the part below kStartTopHeight, just as BuildPage offsets it,
// so both heights add up before the margin.
constexpr int kClientHeight = layout::kStartTopHeight + layout::kProceed.Bottom() + layout::kBottomMargin;

// Only the face name comes from the system's message font; size, weight and underline come from
// the style. The caller owns the font.
HFONT MakeFont(const layout::TTextStyle& style) {
  NONCLIENTMETRICSW metrics{};
  // The call checks this size to know which layout of the structure it is filling, so it must be
  // set first.
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // A negative height asks for the character height without internal leading: 18 pixels are passed
  // as -18, while +18 would mean the whole cell and give smaller letters.
  return ::CreateFontW(-style.pixels, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, FALSE, style.underlined, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                       metrics.lfMessageFont.lfFaceName);
}

HWND Control(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y, int width, int height,
             HFONT font) {
  HWND control = ::CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// The fonts are not deleted here because WM_SETFONT leaves ownership with the sender, and the
// controls draw with them for as long as they live.
void BuildPage(HWND window) {
  HFONT text = MakeFont(layout::kWindowText);
  HFONT header = MakeFont(layout::kHeaderStyle);
  HFONT wait = MakeFont(layout::kPleaseWaitStyle);
  const int bottom = layout::kStartTopHeight;
  Control(window, L"STATIC", L"", SS_BLACKRECT, layout::kLogo.x, layout::kLogo.y, layout::kLogo.width,
          layout::kLogo.height, text);
  Control(window, L"STATIC", L"Merquill Setup Wizard", 0, layout::kHeader.x, layout::kHeader.y, 340, 30, header);
  Control(window, L"STATIC", L"Please wait", 0, layout::kPleaseWait.x, layout::kPleaseWait.y, 200, 20, wait);
  // The box has no text of its own; its label is the separate STATIC that follows, so a click on
  // the label does not toggle it.
  Control(window, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, layout::kLicenseBox.x, bottom + layout::kLicenseBox.y,
          layout::kLicenseBox.width, layout::kLicenseBox.height, text);
  Control(window, L"STATIC", L"Yes, I agree with the terms and condition of License Agreement", 0,
          layout::kLicenseLink.x, bottom + layout::kLicenseLink.y, 420, 16, text);
  Control(window, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, layout::kServiceLevelBox.x,
          bottom + layout::kServiceLevelBox.y, layout::kServiceLevelBox.width, layout::kServiceLevelBox.height, text);
  Control(window, L"STATIC", L"Yes, I agree with the terms and condition of Service Level Agreement", 0,
          layout::kServiceLevelLink.x, bottom + layout::kServiceLevelLink.y, 440, 16, text);
  Control(window, L"BUTTON", L"Proceed to Installation", BS_DEFPUSHBUTTON | WS_TABSTOP, layout::kProceed.x,
          bottom + layout::kProceed.y, layout::kProceed.width, layout::kProceed.height, text);
}

// Closing the window reaches DefWindowProcW, which destroys it; the quit message posted on
// WM_DESTROY then ends the loop in WinMain.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  // A system colour given as a class brush must be raised by one, so that colour 0 is not taken
  // for a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClass;
  if (!::RegisterClassExW(&windowClass)) return 1;
  constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  // Starts as the client area and grows by the frame, which makes left and top negative; hence the
  // window's size is taken as differences. The styles must match those given to CreateWindowExW.
  RECT outer{0, 0, layout::kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&outer, kStyle, FALSE, WS_EX_CONTROLPARENT);
  HWND window = ::CreateWindowExW(WS_EX_CONTROLPARENT, kClass, L"Plain Win32 Window", kStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                  instance, nullptr);
  if (!window) return 1;
  // The window was created without WS_VISIBLE, so its controls are all in place before it is first
  // shown.
  BuildPage(window);
  ::ShowWindow(window, showCommand);
  ::UpdateWindow(window);
  MSG message;
  // Zero means WM_QUIT and -1 an error; both end the loop.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Handles keyboard moves such as Tab between the WS_TABSTOP controls. A message it has taken
    // must not be dispatched again.
    if (::IsDialogMessageW(window, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
