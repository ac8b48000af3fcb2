#pragma once

// Windows only; include after <windows.h>.
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mi::test {

// Acts on a modal dialog while the call that shows it runs: a thread timer,
// which the dialog's own modal loop serves, looks for the first visible
// dialog (class "#32770") of this thread and hands it to act, once. Only one
// watch at a time.
class TModalDialogWatch {
 public:
  explicit TModalDialogWatch(std::function<void(HWND dialog)> act) : act_(std::move(act)) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, kTickMs, &TModalDialogWatch::Tick);
  }
  ~TModalDialogWatch() {
    if (timer_) ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  TModalDialogWatch(const TModalDialogWatch&) = delete;
  TModalDialogWatch& operator=(const TModalDialogWatch&) = delete;

  bool Seen() const { return seen_; }

  // The first visible child of dialog with that class, and that text when
  // one is given.
  static HWND Child(HWND dialog, const wchar_t* className, const wchar_t* text = nullptr) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[64] = {};
      ::GetClassNameW(child, name, 64);
      if (::lstrcmpiW(name, className) != 0) continue;
      if (!text || WindowText(child) == text) return child;
    }
    return nullptr;
  }
  static std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
  }

 private:
  static constexpr UINT kTickMs = 20;

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TModalDialogWatch* self = current_;
    if (!self || self->seen_) return;
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
          wchar_t name[16] = {};
          ::GetClassNameW(window, name, 16);
          if (::lstrcmpW(name, L"#32770") != 0 || !::IsWindowVisible(window)) return TRUE;
          *reinterpret_cast<HWND*>(out) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (!found) return;
    self->seen_ = true;
    ::KillTimer(nullptr, self->timer_);
    self->timer_ = 0;
    self->act_(found);
  }

  static inline TModalDialogWatch* current_ = nullptr;
  std::function<void(HWND)> act_;
  UINT_PTR timer_ = 0;
  bool seen_ = false;
};

}  // namespace mi::test
