/*
 * Shows one balloon hint at a time under a control and takes it away after a while. A single
 * tooltip window is made on first use and reused, with its text, place and visibility set by
 * messages. ShowAt always begins with Hide, so an earlier hint and its timer are ended first, and
 * anchor_ is null while nothing is shown.
 */
#include "app/win32/hint_balloon.h"

#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include "app/core/wizard_texts.h"
#include "platform/win32/wide_text.h"

namespace mi::app {

namespace {

constexpr UINT_PTR kToolId = 1;

// The tooltip window finds its tool by owner and id, so each message must carry the same pair.
// TTF_TRACK leaves showing and moving to the program rather than to the mouse.
TOOLINFOW Tool(HWND owner, wchar_t* text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = owner;
  tool.uId = kToolId;
  tool.lpszText = text;
  return tool;
}

}  // namespace

THintBalloon::THintBalloon(HWND owner) : owner_(owner) {}

THintBalloon::~THintBalloon() {
  if (tip_) ::DestroyWindow(tip_);
}

void THintBalloon::ShowAt(HWND control, const std::string& text) {
  Hide();
  if (!tip_) {
    // Made with the first hint: the start need not wait for it.
    tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!tip_) return;  // no hint rather than no wizard; the box stays unticked
    TOOLINFOW tool = Tool(owner_, const_cast<wchar_t*>(L""));
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  // Held in a member because the tool structure points into its buffer.
  shown_ = platform::Widen(text);
  text_ = text;
  TOOLINFOW tool = Tool(owner_, shown_.data());
  ::SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  RECT box;
  ::GetWindowRect(control, &box);
  // The balloon's tail points at the box's lower middle.
  ::SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM((box.left + box.right) / 2, box.bottom));
  ::SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  anchor_ = control;
  // The timer is made once; starting it again gives each new hint its full time.
  if (!hideTimer_) hideTimer_ = platform::UiLoop().CreateTimer(kHintHideMs, [this] { Hide(); });
  hideTimer_->Start();
}

void THintBalloon::Hide() {
  if (hideTimer_) hideTimer_->Stop();
  if (!anchor_) return;
  anchor_ = nullptr;
  TOOLINFOW tool = Tool(owner_, const_cast<wchar_t*>(L""));
  if (tip_) ::SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace mi::app
