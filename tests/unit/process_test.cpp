#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "platform/process.h"
#include "thread_names.h"
#include "support/test_paths.h"

namespace {

using mi::platform::RunProcessAndWait;
using mi::platform::StartProcess;
using mi::test::ReadWholeFile;
using mi::test::TScratchDir;

// The probe copied to a path with spaces, as a downloaded setup would lie.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_ / "dir with space");
    std::filesystem::copy_file(mi::test::BuildDir() + "/tests/unit/process_probe", probe_);
  }

  std::vector<std::string> Argv(const std::string& exitCode, std::vector<std::string> extra = {}) const {
    std::vector<std::string> argv = {probe_, report_, exitCode};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  TScratchDir dir_{"proc"};
  std::string probe_ = dir_ / "dir with space/process probe";
  std::string report_ = dir_ / "dir with space/report file.txt";
};

TEST_F(ProcessTest, RunsTheProgramWithItsArgumentsAndReturnsItsExitCode) {
  // A descriptor we leave inheritable must not reach the child.
  int leaked = ::open("/dev/null", O_RDONLY);
  // Arguments reach it as given: nothing is split or unquoted on the way.
  auto result = RunProcessAndWait(Argv("7", {"arg with space", "plain", "say \"hi\"", "\" /x \\\""}));
  ::close(leaked);

  ASSERT_TRUE(result) << result.ErrorText();
  ASSERT_TRUE(*result) << result->ErrorText();
  EXPECT_EQ(**result, 7);
  EXPECT_EQ(ReadWholeFile(report_),
            "arg=" + probe_ + "\narg=" + report_ +
                "\narg=7\narg=arg with space\narg=plain\narg=say \"hi\"\narg=\" /x \\\"\nstdin-read=0\nextra-fds=0\n");
}

TEST_F(ProcessTest, ExitCodesAndProgramsThatCannotStart) {
  struct Case {
    std::vector<std::string> argv;
    bool started;
    int exitCode;
  } cases[] = {
      {Argv("0"), true, 0},
      {Argv("255"), true, 255},
      {{"true"}, true, 0},  // found on PATH
      {{"false"}, true, 1},
      {{dir_ / "dir with space/no such program", "/VERYSILENT"}, false, -1},
      {{dir_.Path()}, false, -1},  // a folder
      {{}, false, -1},
      {{"", "x"}, false, -1},
  };
  for (const auto& c : cases) {
    const std::string what = c.argv.empty() ? "<none>" : c.argv.front();
    auto result = RunProcessAndWait(c.argv);
    EXPECT_EQ(result.Ok(), c.started) << what;
    if (!result) {
      EXPECT_NE(result.ErrorText(), "") << what;
      continue;
    }
    ASSERT_TRUE(*result) << what << ": " << result->ErrorText();
    EXPECT_EQ(**result, c.exitCode) << what;
  }
}

// Our child processes, running or ended and not yet collected.
int ChildProcesses() {
  int children = 0;
  std::string self = std::to_string(::getpid());
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold spaces, so read after the ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == self) ++children;
  }
  if (proc) ::closedir(proc);
  return children;
}

TEST_F(ProcessTest, StartedProgramRunsAndLeavesNoZombie) {
  const auto started = StartProcess(Argv("3"));
  ASSERT_TRUE(started) << started.ErrorText();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ReadWholeFile(report_).find("extra-fds") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(ReadWholeFile(report_).find("extra-fds=0"), std::string::npos);
  // One named thread collects the ends of started programs.
  while (mi::test::ThreadNames().count("mi-reaper") == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(mi::test::ThreadNames().count("mi-reaper"), 1u);
  // Once it has ended it must also be collected: an uncollected one stays a
  // zombie child of ours for good.
  while (ChildProcesses() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ChildProcesses(), 0);

  const auto missing = StartProcess({dir_ / "no such program"});
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.ErrorText().find("No such file"), std::string::npos) << missing.ErrorText();
}

}  // namespace
