#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/background_thread.h"
#include "platform/plain_ui_loop.h"
#include "platform/ui_loop.h"

namespace {

using namespace std::chrono_literals;

class RunBesideUiLoopTest : public testing::Test {
 protected:
  void SetUp() override { mi::platform::SetUiLoop(&loop_); }
  void TearDown() override { mi::platform::SetUiLoop(nullptr); }

  mi::platform::TPlainUiLoop loop_;
};

// The work runs off the UI thread, on a thread of the given name, and what it
// posts is handled while it runs.
TEST_F(RunBesideUiLoopTest, WorkRunsBesideAnAnsweringLoop) {
  const auto uiThread = std::this_thread::get_id();
  std::thread::id workThread;
  std::string workName;
  bool answered = false;
  mi::platform::RunBesideUiLoop("mi-test-beside", [&] {
    workThread = std::this_thread::get_id();
    workName = mi::platform::CurrentThreadName();
    std::promise<void> handled;
    mi::platform::UiLoop().Post([&] {
      answered = true;
      handled.set_value();
    });
    // Ends only if the UI thread handles messages during the work.
    ASSERT_EQ(handled.get_future().wait_for(5s), std::future_status::ready);
  });
  EXPECT_NE(workThread, uiThread);
  EXPECT_EQ(workName, "mi-test-beside");
  EXPECT_TRUE(answered);
}

TEST_F(RunBesideUiLoopTest, AnExceptionOfTheWorkReachesTheCaller) {
  EXPECT_THROW(mi::platform::RunBesideUiLoop("mi-test-beside", [] { throw std::runtime_error("broken"); }),
               std::runtime_error);
}

}  // namespace
