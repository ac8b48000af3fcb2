#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/shell_open.h"

namespace {

namespace fs = std::filesystem;

TEST(ShellOpen, OnlyWebAddressesAreOpenable) {
  struct {
    const char* address;
    bool openable;
  } cases[] = {
      {"http://127.0.0.1:24080/qx_redirector.php?a=1&b=2", true},
      {"HTTPS://example.test/", true},
      {"http://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
      {"http://a/\nb", false},
      {" http://a/", false},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(mi::platform::IsOpenableWebAddress(tc.address), tc.openable) << tc.address;
  }
}

// A stand-in opener first on PATH records its arguments, one per line.
TEST(ShellOpen, HandsTheAddressOverAsOneArgument) {
  const fs::path dir = fs::temp_directory_path() / ("shell-open-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path record = dir / "args";
  {
    std::ofstream opener(dir / "xdg-open");
    opener << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << record << ".tmp\nmv "
           << record << ".tmp " << record << "\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  const std::string address = "http://h.test/a b;$(touch x)?q=1&r='2'";
  const auto opened = mi::platform::ShellOpenWebAddress(address);
  EXPECT_TRUE(opened) << opened.ErrorText();
  EXPECT_FALSE(mi::platform::ShellOpenWebAddress("file:///etc/passwd"));
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", oldPath.c_str(), 1);

  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), address + "\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
  fs::remove_all(dir);
}

}  // namespace
