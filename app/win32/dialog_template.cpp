#include "app/win32/dialog_template.h"

#include <string>

#include "app/win32/window_procedure_guard.h"
#include "platform/warning_line.h"
#include "platform/win32/win32_error.h"

namespace mi::app {

namespace {
// Where DLGTEMPLATE keeps its item count, in WORDs from its start.
constexpr std::size_t kItemCountAt = 4;

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  // Messages before WM_INITDIALOG (the font) are the dialog manager's.
  auto* handler = reinterpret_cast<const TDialogHandler*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  if (!handler) return FALSE;
  INT_PTR result = FALSE;
  bool handled = false;
  CallGuarded([&] { handled = (*handler)(dialog, message, wParam, lParam, result); });
  return handled ? result : FALSE;
}

}  // namespace

TDialogTemplate::TDialogTemplate(DWORD style, short width, short height, std::wstring_view title) {
  AddDword(style | DS_SHELLFONT);
  AddDword(0);  // extended style
  words_.push_back(0);  // items, counted as they are added
  for (short value : {short{0}, short{0}, width, height}) words_.push_back(static_cast<WORD>(value));
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the dialog class
  AddText(title);
  words_.push_back(8);
  AddText(L"MS Shell Dlg");
}

void TDialogTemplate::AddItem(TControl control, DWORD style, short x, short y, short width, short height, WORD id,
                              std::wstring_view text) {
  // Each item starts on a DWORD boundary (the vector's storage is aligned).
  if (words_.size() % 2) words_.push_back(0);
  AddDword(style | WS_CHILD | WS_VISIBLE);
  AddDword(0);
  for (short value : {x, y, width, height}) words_.push_back(static_cast<WORD>(value));
  words_.push_back(id);
  words_.push_back(0xFFFF);
  words_.push_back(static_cast<WORD>(control));
  AddText(text);
  words_.push_back(0);  // no creation data
  ++words_[kItemCountAt];
}

void TDialogTemplate::AddDword(DWORD value) {
  words_.push_back(static_cast<WORD>(value & 0xFFFF));
  words_.push_back(static_cast<WORD>(value >> 16));
}

void TDialogTemplate::AddText(std::wstring_view text) {
  for (wchar_t c : text) words_.push_back(static_cast<WORD>(c));
  words_.push_back(0);
}

INT_PTR ShowModalDialog(const TDialogTemplate& dialog, HWND owner, const TDialogHandler& handler,
                        const char* what) {
  const INT_PTR chosen = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog.Get(), owner,
                                                   &DialogProcedure, reinterpret_cast<LPARAM>(&handler));
  if (chosen == -1) platform::WriteWarningLine(platform::LastWin32Error(std::string(what) + " cannot be shown").text);
  return chosen;
}

}  // namespace mi::app
