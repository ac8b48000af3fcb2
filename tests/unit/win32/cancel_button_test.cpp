/*
 * Clicks a real Win32 push button through window messages and checks when a cancel hook's callback
 * runs. Two sides append to one event list: the owner window's WM_COMMAND handler adds "owner" and
 * stores the user's answer in the button object, and the hook's callback adds "cancelled".
 * Comparing that list with the expected one checks both which side ran and in what order. The
 * other tests take the hook off again, or destroy the button's window under it.
 */
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/cancel_hook.h"
#include "app/win32/cancel_button.h"
#include "test_window.h"

namespace {

constexpr int kButtonId = 101;

// A real push button in a hidden window whose owner, like the wizard's click
// handler, sets CancelConfirmed to the user's answer on each click.
class Win32CancelButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(owner_.Handle(), nullptr) << mi::test::kNoWindow;
    buttonWindow_ = ::CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24,
                                      owner_.Handle(), reinterpret_cast<HMENU>(kButtonId),
                                      ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(buttonWindow_, nullptr);
    button_ = std::make_unique<mi::app::TCancelButton>(buttonWindow_);
    owner_.onMessage = [this](UINT message, WPARAM wParam, LPARAM) {
      // BM_CLICK makes the button notify its parent with WM_COMMAND, the control id in the low
      // word and BN_CLICKED in the high word. All of it runs inside SendMessageW, so events_ is
      // complete when Click returns.
      if (message == WM_COMMAND && LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
        events_.push_back("owner");
        button_->SetCancelConfirmed(userConfirms_);
      }
    };
  }

  void Hook() {
    hook_.Install(button_.get(), [this] { events_.push_back("cancelled"); });
  }
  void Click() { ::SendMessageW(buttonWindow_, BM_CLICK, 0, 0); }

  mi::test::TTestWindow owner_;
  HWND buttonWindow_ = nullptr;
  // Declared before hook_, so the hook is destroyed first, while the button object still exists.
  std::unique_ptr<mi::app::TCancelButton> button_;
  mi::net::TCancelHook hook_;
  bool userConfirms_ = true;
  std::vector<std::string> events_;
};

TEST_F(Win32CancelButtonTest, TheHookActsOnConfirmedClicksAfterTheOwnersHandler) {
  using Events = std::vector<std::string>;
  struct {
    const char* what;
    bool userConfirms;
    std::function<void(HWND)> send;
    Events events;
  } cases[] = {
      {"confirmed click", true, [](HWND b) { ::SendMessageW(b, BM_CLICK, 0, 0); }, {"owner", "cancelled"}},
      {"declined click", false, [](HWND b) { ::SendMessageW(b, BM_CLICK, 0, 0); }, {"owner"}},
      {"Space pressed and released", true,
       [](HWND b) {
         ::SendMessageW(b, WM_KEYDOWN, VK_SPACE, 0);
         ::SendMessageW(b, WM_KEYUP, VK_SPACE, 0);
       },
       {"owner", "cancelled"}},
      // Enter clicks through the dialog manager, not the button; the hook
      // acts on the answer the owner already has.
      {"Enter released", true, [](HWND b) { ::SendMessageW(b, WM_KEYUP, VK_RETURN, 0); }, {"cancelled"}},
      {"a letter key released", true, [](HWND b) { ::SendMessageW(b, WM_KEYUP, 'A', 0); }, {}},
      {"the mouse moved", true, [](HWND b) { ::SendMessageW(b, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }, {}},
  };
  for (const auto& c : cases) {
    userConfirms_ = c.userConfirms;
    // The answer is also set up front for the cases in which no click reaches the owner: "Enter
    // released" expects "cancelled" alone, so the confirmation must already be stored.
    button_->SetCancelConfirmed(c.userConfirms);
    events_.clear();
    Hook();
    c.send(buttonWindow_);
    hook_.Restore();
    EXPECT_EQ(events_, c.events) << c.what;
  }
}

TEST_F(Win32CancelButtonTest, TheButtonGetsItsOwnProcedureBack) {
  Hook();
  EXPECT_TRUE(button_->IsSubclassed());
  hook_.Restore();
  EXPECT_FALSE(button_->IsSubclassed());
  Click();
  // Still a working button, without the hook.
  EXPECT_EQ(events_, std::vector<std::string>{"owner"});
}

TEST_F(Win32CancelButtonTest, AButtonDestroyedWhileHookedIsLetGo) {
  Hook();
  ::DestroyWindow(buttonWindow_);
  // DestroyWindow returns only after the window is gone, so the button object must have noticed by
  // now, before Restore is called.
  EXPECT_FALSE(button_->IsSubclassed());
  hook_.Restore();  // after its window has gone: nothing to put back
  EXPECT_FALSE(button_->IsSubclassed());
}

}  // namespace
