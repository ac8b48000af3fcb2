#pragma once

// Include after <windows.h>.
#include <cstdint>
#include <functional>
#include <vector>

namespace mi::test {

// What a test says when it gets no window: wine makes top-level windows only
// on an X display.
inline constexpr const char* kNoWindow = "no window was made: wine needs an X display (scripts/xvfb.sh)";

// A hidden top-level window of the calling thread that notes every message
// its procedure receives (WM_COMMAND included: it is the parent of test
// buttons). Destroyed with the object unless Destroy ran first.
class TTestWindow {
 public:
  struct TNoted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  TTestWindow() {
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &TTestWindow::Procedure;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = L"MiTestWindow";
      return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;  // a failure shows as no window below
    window_ = ::CreateWindowExW(0, L"MiTestWindow", L"test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TTestWindow() { Destroy(); }
  TTestWindow(const TTestWindow&) = delete;
  TTestWindow& operator=(const TTestWindow&) = delete;

  HWND Handle() const { return window_; }
  unsigned long Id() const { return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window_)); }
  void Destroy() {
    if (window_) ::DestroyWindow(window_);
    window_ = nullptr;
  }
  // Runs for every message after it is noted (a button's owner handles its
  // clicks here).
  std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> onMessage;

  // Those noted with this number.
  std::vector<TNoted> Noted(UINT message) const {
    std::vector<TNoted> found;
    for (const auto& m : noted_)
      if (m.message == message) found.push_back(m);
    return found;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* self = reinterpret_cast<TTestWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
      self->noted_.push_back({message, wParam, lParam});
      if (self->onMessage) self->onMessage(message, wParam, lParam);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  std::vector<TNoted> noted_;
};

// Dispatches the calling thread's queued messages.
inline void PumpMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace mi::test
