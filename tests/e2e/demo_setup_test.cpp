/*
 * Runs the built demo setup with a home folder of its own and inspects what it leaves there. The
 * fixture supplies the environment and returns the exit code. The tests then look at the installed
 * file, the uninstall entry in the file-based registry and the log, all below the same data
 * folder.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "built_programs.h"
#include "child_process.h"
#include "support/file_text.h"
#include "platform/registry.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using mi::test::ReadWholeFile;

class DemoSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = fs::temp_directory_path() / ("demo-setup-test-" + std::to_string(getpid()));
    // The folder is removed but not created again, so the setup has to make the whole path itself.
    fs::remove_all(data_);
  }
  void TearDown() override { fs::remove_all(data_); }

  std::optional<int> Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), mi::test::DemoSetupProgram());
    env.push_back("HOME=" + data_.string());
    // An empty value counts as unset under the XDG rules, so data goes to `.local/share` below
    // HOME whatever the caller's own environment says.
    env.push_back("XDG_DATA_HOME=");
    mi::test::TChildProcess setup(args, env);
    return setup.Wait(30s);
  }

  fs::path data_;
};

// Exit code 2 goes with the usage text; `/SILENT` alone is not enough to install.
TEST_F(DemoSetupTest, WithoutVerySilentItOnlyShowsUsage) {
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"/SILENT"}), 2);
  EXPECT_FALSE(fs::exists(data_ / ".local/share/mini-installer-demo/Merquill Apps"));
}

TEST_F(DemoSetupTest, InstallsTheAppAndItsUninstallEntryAgainAndAgain) {
  fs::path installFolder = data_ / ".local/share/mini-installer-demo/Merquill Apps/Cartora Manager";
  EXPECT_EQ(Run({"/VERYSILENT"}), 0);
  // A second run replaces the installed copy; the chosen exit code is reported.
  EXPECT_EQ(Run({"/verysilent"}, {"DEMO_SETUP_EXIT_CODE=7"}), 7);

  fs::path exe = installFolder / "Cartora_Manager.exe";
  struct stat status {};
  ASSERT_EQ(stat(exe.c_str(), &status), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(status.st_mode & 0777, 0755u);
  // A plain comparison keeps a failure from printing two whole programs.
  EXPECT_TRUE(ReadWholeFile(exe) == ReadWholeFile(mi::test::DemoAppProgram()));
  EXPECT_EQ(std::distance(fs::directory_iterator(installFolder), fs::directory_iterator()), 1)
      << "a temporary file was left behind";

  // The installer finds the app through this entry.
  const auto key = mi::platform::OpenKeyReadOnly(
      (data_ / ".local/share/mini-installer-demo/registry").string(),
      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
      "{3B7E2C11-5A90-4F6D-8C42-0D19E6A7F250}_is1");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ReadString("Inno Setup: App Path"), installFolder.string());
  EXPECT_EQ(key->ReadString("DisplayVersion"), "3.0");

  std::string log = ReadWholeFile(data_ / ".local/share/mini-installer-demo/demo-setup.log");
  // Finding both lines shows that the second run added to the log instead of replacing it.
  EXPECT_NE(log.find("exit=0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("exit=7\n"), std::string::npos) << log;
}

}  // namespace
