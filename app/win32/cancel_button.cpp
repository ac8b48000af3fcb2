#include "app/win32/cancel_button.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <commctrl.h>

#include <utility>

namespace mi::app {

namespace {

// Our subclass among any others the button may carry.
constexpr UINT_PTR kSubclassId = 0x6d69;  // "mi"

bool IsClickRelease(UINT message, WPARAM wParam) {
  return message == WM_LBUTTONUP ||
         (message == WM_KEYUP && (wParam == VK_RETURN || wParam == VK_SPACE));
}

}  // namespace

struct TCancelButton::TSubclass {
  static LRESULT CALLBACK Run(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
    auto* button = reinterpret_cast<TCancelButton*>(data);
    if (message == WM_NCDESTROY) {
      // The window goes first: no hook can run for it any more.
      button->Unsubclass();
      return ::DefSubclassProc(window, message, wParam, lParam);
    }
    // The button's own handling first: a click reaches its owner's handler
    // (which may ask the user) before the hook looks at CancelConfirmed.
    const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
    if (IsClickRelease(message, wParam) && button->hook_) {
      Hook keep = button->hook_;  // the hook may exchange itself away
      keep();
    }
    return result;
  }
};

TCancelButton::~TCancelButton() {
  Unsubclass();
}

platform::ICancelButton::Hook TCancelButton::ExchangeHook(Hook hook) {
  std::swap(hook, hook_);
  if (hook_ && !subclassed_) {
    // Fails only for a window of another thread or one that has gone; the
    // hook then never runs, as for a button nobody can click.
    subclassed_ = ::SetWindowSubclass(static_cast<HWND>(button_), &TSubclass::Run, kSubclassId,
                                      reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  } else if (!hook_) {
    Unsubclass();
  }
  return hook;
}

void TCancelButton::Unsubclass() {
  if (!subclassed_)
    return;
  ::RemoveWindowSubclass(static_cast<HWND>(button_), &TSubclass::Run, kSubclassId);
  subclassed_ = false;
}

}  // namespace mi::app
