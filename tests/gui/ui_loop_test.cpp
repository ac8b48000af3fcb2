/*
 * Checks waiting in the UI loop: a worker's post, timers, synchronous calls and a wait nested
 * inside a handler. Each test starts a watchdog, then blocks its own thread in
 * HandleMessagesUntil, whose condition names both the awaited state and the watchdog having fired.
 * A worker that sets a flag itself posts afterwards, since the post makes the wait look at the
 * flag again.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/wx/cancel_button.h"
#include "platform/sync_caller.h"
#include "platform/ui_loop.h"

namespace mi::test {
namespace {

using namespace std::chrono_literals;
using platform::UiLoop;

// Wakes a wait that nothing else would end, so a broken wake-up fails the
// test instead of hanging it.
class TWatchdog {
 public:
  TWatchdog()
      : thread_([this] {
          const auto until = std::chrono::steady_clock::now() + 10s;
          while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
          if (!stop_) {
            // Set before the wake-up: the woken wait tests its condition again and must find this
            // true, or it would block once more.
            fired_ = true;
            g_main_context_wakeup(nullptr);
          }
        }) {}
  ~TWatchdog() {
    stop_ = true;
    // Destroying a joinable thread ends the program, so it is joined here; it sees stop_ after at
    // most one 10 ms sleep.
    thread_.join();
  }
  bool Fired() const { return fired_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> fired_{false};
  // Declared last: members are built in this order, and the thread reads both flags as soon as it
  // starts.
  std::thread thread_;
};

TEST(WxUiLoop, AWorkersPostWakesABlockedWait) {
  std::atomic<bool> done{false};
  std::thread::id ranOn;
  TWatchdog watchdog;
  std::thread worker([&] {
    std::this_thread::sleep_for(50ms);
    UiLoop().Post([&] {
      ranOn = std::this_thread::get_id();
      done = true;
    });
  });
  platform::HandleMessagesUntil([&] { return done.load() || watchdog.Fired(); });
  worker.join();
  EXPECT_FALSE(watchdog.Fired()) << "the post did not end the wait";
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(UiLoop().IsUiThread());
}

TEST(WxUiLoop, TimersTickInsideTheWait) {
  int ticks = 0;
  auto timer = UiLoop().CreateTimer(20, [&] { ++ticks; });
  EXPECT_FALSE(timer->IsRunning());
  timer->Start();
  TWatchdog watchdog;
  platform::HandleMessagesUntil([&] { return ticks >= 3 || watchdog.Fired(); });
  EXPECT_GE(ticks, 3);
  timer->Stop();
  EXPECT_FALSE(timer->IsRunning());
}

TEST(WxUiLoop, SyncCallsRunOnTheUiThreadWhileItWaits) {
  platform::TSyncCaller caller;
  std::atomic<bool> finished{false};
  int calls = 0;
  bool allOnUi = true;
  TWatchdog watchdog;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(caller.Call([&] {
        ++calls;
        allOnUi = allOnUi && UiLoop().IsUiThread();
      }));
    }
    // Set only after the third Call has returned, and before the post, so the woken wait finds it
    // true.
    finished = true;
    UiLoop().Post([] {});  // wakes the wait to see the end
  });
  platform::HandleMessagesUntil([&] { return finished.load() || watchdog.Fired(); });
  worker.join();
  EXPECT_FALSE(watchdog.Fired());
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(allOnUi);
}

TEST(WxUiLoop, WaitsNestInsideAHandlerThatRunsInTheLoop) {
  // A button's click handler starts a transfer and waits in it; the worker's
  // end must still reach the nested wait.
  std::atomic<bool> outerDone{false};
  bool innerDone = false;
  TWatchdog watchdog;
  UiLoop().Post([&] {
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
      std::this_thread::sleep_for(20ms);
      workerDone = true;
      UiLoop().Post([] {});
    });
    platform::HandleMessagesUntil([&] { return workerDone.load() || watchdog.Fired(); });
    // workerDone lives in this handler, so the worker must have ended before the handler returns,
    // even when the watchdog ended the wait.
    worker.join();
    innerDone = workerDone;
    outerDone = true;
  });
  platform::HandleMessagesUntil([&] { return outerDone.load() || watchdog.Fired(); });
  EXPECT_FALSE(watchdog.Fired());
  EXPECT_TRUE(innerDone);
}

}  // namespace
}  // namespace mi::test
