#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/win32/windows_api.h"

namespace mi::app {

// A dialog template built in memory (DLGTEMPLATE and its items, in dialog
// units), for DialogBoxIndirectParamW: the dialog manager then gives the
// dialog its font scaled for the display, Tab order, Enter and Escape.
class TDialogTemplate {
 public:
  // The dialog box, in the shell's dialog font (DS_SHELLFONT, 8 points).
  TDialogTemplate(DWORD style, short width, short height, std::wstring_view title);

  // The predefined control classes.
  enum class TControl : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082 };
  void AddItem(TControl control, DWORD style, short x, short y, short width, short height, WORD id,
               std::wstring_view text);

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void AddDword(DWORD value);
  void AddText(std::wstring_view text);

  std::vector<WORD> words_;
};

// What a dialog does with a message: true when it handled it, with result
// as the dialog procedure's answer (WM_INITDIALOG: FALSE when it set the
// focus itself).
using TDialogHandler = std::function<bool(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result)>;

// Shows the dialog modally, its owner disabled meanwhile, and returns what
// EndDialog was given. A dialog that cannot be shown says so on standard
// error (what names it) and gives -1. An exception of the handler goes to the
// application's exception event, and the dialog goes on.
INT_PTR ShowModalDialog(const TDialogTemplate& dialog, HWND owner, const TDialogHandler& handler,
                        const char* what);

}  // namespace mi::app
