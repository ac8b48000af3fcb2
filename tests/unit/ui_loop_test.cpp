#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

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
  char workName[16] = {};
  bool answered = false;
  mi::platform::RunBesideUiLoop("mi-test-beside", [&] {
    workThread = std::this_thread::get_id();
    pthread_getname_np(pthread_self(), workName, sizeof workName);
    std::promise<void> handled;
    mi::platform::UiLoop().Post([&] {
      answered = true;
      handled.set_value();
    });
    // Ends only if the UI thread handles messages during the work.
    ASSERT_EQ(handled.get_future().wait_for(5s), std::future_status::ready);
  });
  EXPECT_NE(workThread, uiThread);
  EXPECT_STREQ(workName, "mi-test-beside");
  EXPECT_TRUE(answered);
}

TEST_F(RunBesideUiLoopTest, AnExceptionOfTheWorkReachesTheCaller) {
  EXPECT_THROW(mi::platform::RunBesideUiLoop("mi-test-beside", [] { throw std::runtime_error("broken"); }),
               std::runtime_error);
}

}  // namespace
