/*
 * Polls the desktop's top-level windows for this process's dialogs and presses a button in each
 * new one. A test plans the answers, lets its code open the boxes and then compares what was seen.
 * The plan, the notes and the set of answered boxes are shared between the test's threads and the
 * polling thread under one mutex.
 */
#pragma once

#include "platform/win32/windows_api.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/background_thread.h"

namespace mi::test {

// Answers this process's message boxes from a thread of its own, as a user
// would: each box that appears gets the next planned answer (a button id)
// and is noted with its caption and text.
class TDialogAnswerer {
 public:
  struct TSeen {
    std::string caption;
    std::string text;
    bool operator==(const TSeen&) const = default;
  };

  TDialogAnswerer() : thread_([this] { Watch(); }) {}
  ~TDialogAnswerer() {
    stop_ = true;
    thread_.join();
  }
  TDialogAnswerer(const TDialogAnswerer&) = delete;
  TDialogAnswerer& operator=(const TDialogAnswerer&) = delete;

  // Replaces what is left of an earlier plan instead of adding to it.
  void Plan(std::vector<int> answers) {
    std::lock_guard lock(mutex_);
    answers_.assign(answers.begin(), answers.end());
  }
  std::vector<TSeen> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Clears the notes only: planned answers stay, and boxes already answered are not answered
  // again.
  void Forget() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }

 private:
  static std::string Narrow(const wchar_t* text) {
    std::string out;
    // Characters outside ASCII become a question mark, so expected texts must be written that way.
    for (; *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
  }

  static BOOL CALLBACK Found(HWND window, LPARAM self) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t className[32] = {};
    ::GetClassNameW(window, className, 32);
    // The class name is the system's for dialog boxes, so other dialogs of this process match as
    // well as message boxes.
    if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) && std::wstring(className) == L"#32770")
      reinterpret_cast<TDialogAnswerer*>(self)->Answer(window);
    return TRUE;
  }

  void Answer(HWND box) {
    std::lock_guard lock(mutex_);
    // A box can still be up at the next poll, 20 ms later; it must not be noted twice or use up a
    // second answer.
    if (!answered_.insert(box).second) return;
    wchar_t caption[256] = {};
    wchar_t text[1024] = {};
    ::GetWindowTextW(box, caption, 256);
    ::GetDlgItemTextW(box, 0xFFFF, text, 1024);  // the message box's text
    seen_.push_back({Narrow(caption), Narrow(text)});
    // A box beyond the plan gets Cancel.
    int answer = IDCANCEL;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
  }

  void Watch() {
    mi::platform::NameCurrentThread("mi-test-answer");
    while (!stop_) {
      ::EnumWindows(&Found, reinterpret_cast<LPARAM>(this));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<TSeen> seen_;
  std::set<HWND> answered_;
  std::atomic<bool> stop_{false};
  // Declared last so that the mutex, the lists and the stop flag exist before the thread starts
  // using them.
  std::thread thread_;
};

}  // namespace mi::test
