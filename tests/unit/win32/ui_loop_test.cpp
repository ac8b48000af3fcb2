/*
 * Drives the Win32 UI loop with real messages, timers and windows. The fixture creates a loop on
 * the test's thread, which thereby becomes the UI thread, and installs it for UiLoop() to return.
 * Worker threads post or call into it while the test handles messages, so the callbacks run on the
 * test's own thread, and only when it takes a turn. Waits are for a flag or a count that such a
 * callback changes.
 */
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/background_thread.h"
#include "platform/sync_caller.h"
#include "platform/ui_loop.h"
#include "platform/win32/win32_ui_loop.h"
#include "test_window.h"

namespace {

using namespace std::chrono_literals;
using mi::platform::UiLoop;

class Win32UiLoopTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running without a loop.
  void SetUp() override {
    auto made = mi::platform::TWin32UiLoop::Create();
    ASSERT_TRUE(made) << made.ErrorText();
    loop_ = std::move(*made);
    mi::platform::SetUiLoop(loop_.get());
  }
  // SetUiLoop is given a bare pointer while loop_ keeps ownership, so it is cleared before the
  // fixture destroys the loop.
  void TearDown() override { mi::platform::SetUiLoop(nullptr); }

  std::unique_ptr<mi::platform::TWin32UiLoop> loop_;
};

// Posts from a worker run on the UI thread, in order, one per turn.
TEST_F(Win32UiLoopTest, PostedCallsRunOnePerTurnInOrder) {
  std::vector<int> ran;
  // The worker is joined before the first turn, so all three calls are already waiting. Only the
  // UI thread touches ran, so it needs no lock.
  std::thread([&] {
    EXPECT_FALSE(UiLoop().IsUiThread());
    for (int i = 1; i <= 3; ++i) UiLoop().Post([&ran, i] { ran.push_back(i); });
  }).join();
  EXPECT_TRUE(UiLoop().IsUiThread());
  for (size_t turn = 1; turn <= 3; ++turn) {
    // Whatever else the system queued may take a turn of its own.
    for (int guard = 0; ran.size() < turn && guard < 100; ++guard) UiLoop().HandleOneMessage();
    // Fails if one turn ran two calls: after turn 1 the size would be 2.
    EXPECT_EQ(ran.size(), turn);
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// A modal loop of the system's (a message box's) dispatches the same
// messages, so a worker's synchronised call is served while it shows.
TEST_F(Win32UiLoopTest, AForeignMessagePumpServesPostedCallsAndTicks) {
  bool posted = false;
  int ticks = 0;
  auto timer = UiLoop().CreateTimer(10, [&] { ++ticks; });
  timer->Start();
  std::thread([&] { UiLoop().Post([&] { posted = true; }); }).join();
  const auto end = std::chrono::steady_clock::now() + 5s;
  // Messages are taken here without HandleOneMessage, as a foreign loop would. Each wait ends
  // after 50 ms at most, so the 5 s limit holds even if nothing arrives.
  while ((!posted || ticks < 2) && std::chrono::steady_clock::now() < end) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    mi::test::PumpMessages();
  }
  EXPECT_TRUE(posted);
  EXPECT_GE(ticks, 2);
}

TEST_F(Win32UiLoopTest, TimersTickUntilStoppedOrDestroyed) {
  int ticks = 0;
  auto timer = UiLoop().CreateTimer(10, [&] { ++ticks; });
  EXPECT_FALSE(timer->IsRunning());
  timer->Start();
  EXPECT_TRUE(timer->IsRunning());
  mi::platform::HandleMessagesUntil([&] { return ticks >= 3; });
  timer->Stop();
  EXPECT_FALSE(timer->IsRunning());
  const int stoppedAt = ticks;
  // Stopped, then destroyed while running: neither ticks again.
  auto other = UiLoop().CreateTimer(10, [&] { ++ticks; });
  other->Start();
  other.reset();
  bool waited = false;
  // The 100 ms are ten timer periods, in which a timer still alive would tick while messages are
  // being handled.
  std::thread poster([&] {
    std::this_thread::sleep_for(100ms);
    UiLoop().Post([&] { waited = true; });
  });
  mi::platform::HandleMessagesUntil([&] { return waited; });
  poster.join();
  EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(Win32UiLoopTest, SynchronisedCallsRunOnTheUiThreadAndCarryExceptionsBack) {
  mi::platform::TSyncCaller caller;
  const auto uiThread = std::this_thread::get_id();
  std::thread::id ranOn;
  bool threw = false;
  // Call waits for the UI thread, so it is made from the work's thread while this one handles
  // messages.
  mi::platform::RunBesideUiLoop("mi-test-sync", [&] {
    EXPECT_TRUE(caller.Call([&] { ranOn = std::this_thread::get_id(); }));
    try {
      (void)caller.Call([] { throw std::runtime_error("on the UI thread"); });
    } catch (const std::runtime_error&) {
      threw = true;
    }
  });
  EXPECT_EQ(ranOn, uiThread);
  EXPECT_TRUE(threw);
}

// The work runs beside the loop on a thread of the given name.
TEST_F(Win32UiLoopTest, WorkRunsBesideAnAnsweringLoop) {
  std::string workName;
  bool answered = false;
  mi::platform::RunBesideUiLoop("mi-test-beside", [&] {
    workName = mi::platform::CurrentThreadName();
    // The work waits for the posted call, which can run only if the loop goes on beside it. The 5
    // s limit turns a stuck loop into a failure.
    std::promise<void> handled;
    UiLoop().Post([&] {
      answered = true;
      handled.set_value();
    });
    ASSERT_EQ(handled.get_future().wait_for(5s), std::future_status::ready);
  });
  EXPECT_EQ(workName, "mi-test-beside");
  EXPECT_TRUE(answered);
}

TEST_F(Win32UiLoopTest, AnExceptionOfAPostedCallReachesTheWaiter) {
  bool ran = false;
  UiLoop().Post([&] {
    // Set before the throw, so the loop below ends even if the exception gets lost; reached then
    // tells the two cases apart.
    ran = true;
    throw std::runtime_error("posted");
  });
  bool reached = false;
  try {
    while (!ran) UiLoop().HandleOneMessage();
  } catch (const std::runtime_error&) {
    reached = true;
  }
  EXPECT_TRUE(ran);
  EXPECT_TRUE(reached);
}

TEST_F(Win32UiLoopTest, RepaintPaintsNowAndLeavesTheQueueAlone) {
  mi::test::TTestWindow window;
  ASSERT_NE(window.Handle(), nullptr) << mi::test::kNoWindow;
  ::ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
  // Takes the messages from showing the window first, so that the paint counted below comes from
  // the InvalidateRect after it.
  mi::test::PumpMessages();
  ::InvalidateRect(window.Handle(), nullptr, TRUE);
  bool posted = false;
  UiLoop().Post([&] { posted = true; });
  const size_t paintsBefore = window.Noted(WM_PAINT).size();
  UiLoop().RepaintNow();
  EXPECT_GT(window.Noted(WM_PAINT).size(), paintsBefore);
  EXPECT_FALSE(posted);
  // The posted call refers to a local variable, so it has to run before the test returns.
  mi::platform::HandleMessagesUntil([&] { return posted; });
}

TEST_F(Win32UiLoopTest, AQuitTakenByAWaitIsKept) {
  ::PostQuitMessage(3);
  // QuitRequested() tests as false until the quit message has been taken, then holds the exit code
  // given to PostQuitMessage. Other messages may come first, hence up to 100 turns.
  for (int guard = 0; guard < 100 && !loop_->QuitRequested(); ++guard) UiLoop().HandleOneMessage();
  EXPECT_EQ(loop_->QuitRequested(), 3);
}

}  // namespace
