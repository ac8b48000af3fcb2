#include "platform/win32/win32_ui_loop.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <utility>

#include "platform/win32/win32_error.h"

namespace mi::platform {

namespace {

// Carries posted calls to the loop's window.
constexpr UINT kRunPosted = WM_APP + 1;

HWND AsWindow(void* window) { return static_cast<HWND>(window); }

}  // namespace

class TWin32UiLoop::Timer : public IUiTimer {
 public:
  Timer(TWin32UiLoop& loop, int intervalMs, std::function<void()> onTick)
      : loop_(loop), id_(loop.nextTimerId_++), interval_(intervalMs), onTick_(std::move(onTick)) {
    loop_.timers_[id_] = this;
  }
  ~Timer() override {
    Stop();
    loop_.timers_.erase(id_);
  }
  void Start() override {
    // SetTimer on a running id restarts its interval. It fails only when the
    // system is out of timers; IsRunning then says so.
    running_ = ::SetTimer(AsWindow(loop_.window_), id_, static_cast<UINT>(interval_), nullptr) != 0;
  }
  void Stop() override {
    if (running_) ::KillTimer(AsWindow(loop_.window_), id_);
    running_ = false;
  }
  bool IsRunning() const override { return running_; }

  void Tick() {
    // A WM_TIMER queued before Stop may still arrive.
    if (running_ && onTick_) onTick_();
  }

 private:
  TWin32UiLoop& loop_;
  const unsigned long long id_;
  const int interval_;
  std::function<void()> onTick_;
  bool running_ = false;
};

struct TWin32UiLoop::TWindowProcedure {
  static LRESULT CALLBACK Run(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* loop = reinterpret_cast<TWin32UiLoop*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (loop && (message == kRunPosted || message == WM_TIMER)) {
      // An exception must not unwind through the system's frames that called
      // us: it is kept and rethrown once the dispatch has returned.
      try {
        if (message == kRunPosted)
          loop->RunOnePosted();
        else
          loop->Tick(wParam);
      } catch (...) {
        loop->error_ = std::current_exception();
      }
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
};

TResult<std::unique_ptr<TWin32UiLoop>> TWin32UiLoop::Create() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TWindowProcedure::Run;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MiUiLoop";
    return ::RegisterClassW(&wc) != 0;
  }();
  (void)registered;  // a failure shows as no window below
  HWND window = ::CreateWindowExW(0, L"MiUiLoop", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  if (!window) return LastWin32Error("The UI loop's window cannot be made");
  std::unique_ptr<TWin32UiLoop> loop(new TWin32UiLoop(window));
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(loop.get()));
  return loop;
}

TWin32UiLoop::TWin32UiLoop(void* window) : uiThread_(std::this_thread::get_id()), window_(window) {}

TWin32UiLoop::~TWin32UiLoop() {
  ::SetWindowLongPtrW(AsWindow(window_), GWLP_USERDATA, 0);
  ::DestroyWindow(AsWindow(window_));
}

bool TWin32UiLoop::IsUiThread() const { return std::this_thread::get_id() == uiThread_; }

void TWin32UiLoop::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(fn));
  Wake();
}

// Under mutex_: one message stands for all queued calls, so a burst of posts
// cannot fill the thread's message queue (10000 messages).
void TWin32UiLoop::Wake() {
  if (wakePending_ || posted_.empty()) return;
  // A refused post (a full queue) leaves the calls queued for the next post
  // or the next turn of RunOnePosted.
  wakePending_ = ::PostMessageW(AsWindow(window_), kRunPosted, 0, 0) != 0;
}

void TWin32UiLoop::RunOnePosted() {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    wakePending_ = false;
    if (posted_.empty()) return;
    fn = std::move(posted_.front());
    posted_.pop_front();
    // The rest wait behind whatever else is queued now: one call per turn.
    Wake();
  }
  fn();
}

void TWin32UiLoop::Tick(unsigned long long timerId) {
  const auto found = timers_.find(timerId);
  if (found != timers_.end()) found->second->Tick();
}

void TWin32UiLoop::HandleOneMessage() {
  {
    // Calls whose message could not be posted are not left behind.
    std::lock_guard lock(mutex_);
    Wake();
  }
  ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  MSG msg;
  // Peeking also runs messages sent from other threads; when those were all
  // there was, this turn dispatches nothing and the caller looks again.
  if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
  if (msg.message == WM_QUIT) {
    quit_ = static_cast<int>(msg.wParam);
    return;
  }
  if (!filter_ || !filter_(msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

std::unique_ptr<IUiTimer> TWin32UiLoop::CreateTimer(int intervalMs, std::function<void()> onTick) {
  return std::make_unique<Timer>(*this, intervalMs, std::move(onTick));
}

void TWin32UiLoop::RepaintNow() {
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return TRUE;
      },
      0);
}

}  // namespace mi::platform
