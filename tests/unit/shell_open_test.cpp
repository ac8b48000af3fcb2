/*
 * Checks which addresses count as openable and that ShellOpenWebAddress passes one to xdg-open,
 * found through PATH, as a single unchanged argument.
 */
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
#include "support/bounded_wait.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The scheme may be in capitals, but something must follow it, and a leading space or a line break
// rules the address out.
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
  const mi::test::TScratchDir scratch("shell-open");
  const fs::path dir = scratch.Path();
  const fs::path record = dir / "args";
  {
    // The inner block closes the stream, so the script is complete on disk before it is run.
    std::ofstream opener(dir / "xdg-open");
    // Writes to a temporary name and renames it, so once the record exists it is whole. Streaming
    // a path adds the quotes the shell needs.
    opener << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << record << ".tmp\nmv "
           << record << ".tmp " << record << "\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  // PATH belongs to the whole process and is put back below; an ASSERT in between would return
  // early and skip that.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  // A shell would split this at the space and semicolon and create a file named x, which the last
  // check looks for.
  const std::string address = "http://h.test/a b;$(touch x)?q=1&r='2'";
  const auto opened = mi::platform::ShellOpenWebAddress(address);
  EXPECT_TRUE(opened) << opened.ErrorText();
  EXPECT_FALSE(mi::platform::ShellOpenWebAddress("file:///etc/passwd"));
  EXPECT_TRUE(mi::test::WaitUntil([&] { return fs::exists(record); }, std::chrono::seconds(5)))
      << "the stand-in opener never ran";
  setenv("PATH", oldPath.c_str(), 1);

  EXPECT_EQ(mi::test::ReadWholeFile(record), address + "\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

}  // namespace
