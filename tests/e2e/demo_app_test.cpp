/*
 * Runs the built demo application on a real X display and talks to it as other programs do,
 * through window messages and command-line arguments. The fixture starts it with a private data
 * folder and takes the window id from its first output line. The tests post messages to that id,
 * then judge the reaction by the process's exit and by text appearing in files, which they poll
 * for.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "built_programs.h"
#include "child_process.h"
#include "support/bounded_wait.h"
#include "support/file_text.h"
#include "platform/window_message.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using mi::test::ReadWholeFile;

// Polls `path` until it holds `text`; the programs write their logs on their own time.
bool WaitForText(const fs::path& path, const std::string& text) {
  // Gives up after 10 seconds and returns false; the text may stand anywhere in the file.
  return mi::test::WaitUntil([&] { return ReadWholeFile(path).find(text) != std::string::npos; }, 10s, 20ms);
}

class DemoAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under scripts/xvfb.sh)";
    data_ = fs::temp_directory_path() / ("demo-app-test-" + std::to_string(getpid()));
    fs::remove_all(data_);
    fs::create_directories(data_);
  }
  // Also runs after a skipped SetUp, when `data_` is still empty and there is nothing to remove.
  void TearDown() override { fs::remove_all(data_); }

  // Starts demo-app and returns its X11 window id, 0 when it did not show.
  unsigned long Start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), mi::test::DemoAppProgram());
    app_.emplace(args, std::vector<std::string>{"XDG_DATA_HOME=" + data_.string()});
    auto line = app_->ReadLine(20s);
    unsigned long id = 0;
    // The line "demo-app window 4194307" yields 4194307. A timeout or any other first line yields
    // 0, which is no valid X window id.
    if (!line || std::sscanf(line->c_str(), "demo-app window %lu", &id) != 1) return 0;
    return id;
  }
  fs::path Log() const { return data_ / "mini-installer-demo/demo-app.log"; }

  fs::path data_;
  std::optional<mi::test::TChildProcess> app_;
};

TEST_F(DemoAppTest, ClosesOnMessage1221AndOnNoOtherMessage) {
  unsigned long window = Start();
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(WaitForText(Log(), "started window=" + std::to_string(window)));

  ASSERT_TRUE(mi::platform::PostWindowMessage(window, 1125));
  // Waiting for this line shows that the message has been handled; only then does the check that
  // the application still runs mean anything.
  EXPECT_TRUE(WaitForText(Log(), "ignored message 1125"));
  // A zero timeout only polls, and an empty result means the process has not ended.
  EXPECT_EQ(app_->Wait(0ms), std::nullopt) << "closed on a message other than 1221";

  ASSERT_TRUE(mi::platform::PostWindowMessage(window, 1221));
  EXPECT_EQ(app_->Wait(20s), 0);
  EXPECT_TRUE(WaitForText(Log(), "closing on 1221"));
  // The window has gone: posting to it fails instead of ending this process.
  EXPECT_FALSE(mi::platform::PostWindowMessage(window, 1221));
  EXPECT_FALSE(mi::platform::PostWindowMessage(0, 1221));
}

TEST_F(DemoAppTest, UpdateNowStartsTheInstallerWithItsOwnWindowId) {
  // A stand-in installer that writes down its arguments, one a line.
  fs::path installer = data_ / "installer with space.sh";
  // The script writes beside itself, to its own path plus ".args". The stream must be closed
  // before the script is started, because Linux refuses to execute a file that is open for
  // writing.
  std::ofstream(installer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
  fs::permissions(installer, fs::perms::owner_all);
  const std::string address = "https://127.0.0.1:1/download/merquill-setup.exe";

  unsigned long window = Start({"--update-now", "--installer", installer.string(), "--address", address,
                                "--new-version", "3.1"});
  ASSERT_NE(window, 0u);
  // Four arguments in a fixed order, the last being the application's own window id in decimal.
  const std::string expected = "/update\n" + address + "\n3.1\n" + std::to_string(window) + "\n";
  EXPECT_TRUE(WaitForText(installer.string() + ".args", expected)) << ReadWholeFile(installer.string() + ".args");

  ASSERT_TRUE(mi::platform::PostWindowMessage(window, 1221));
  EXPECT_EQ(app_->Wait(20s), 0);
}

}  // namespace
