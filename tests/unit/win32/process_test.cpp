/*
 * Holds the command line code and the process starter to what Windows itself does. The first two
 * tests compare the lines built and the portable split with the answer of CommandLineToArgvW. The
 * others copy a probe program into a scratch folder with spaces in its name and start it with a
 * report path, an exit code and a handle number. The probe writes down what it received, so a test
 * compares that report and the exit code with what it passed. The fixture makes folder, probe and
 * report path anew for each test.
 */
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
// Both macros must stand before windows.h. The lean one leaves shellapi.h out of it, so that
// header is included by name for CommandLineToArgvW.
#define NOMINMAX 1
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "unit/command_line_cases.h"
#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/win32/process_start.h"
#include "platform/win32/wide_text.h"
#include "support/bounded_wait.h"
#include "support/file_text.h"
#include "support/test_paths.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using mi::platform::BuildCommandLine;
using mi::platform::Narrow;
using mi::platform::RunProcessAndWait;
using mi::platform::SplitCommandLine;
using mi::platform::StartProcess;
using mi::platform::Widen;
using mi::test::ReadWholeFile;
using Argv = std::vector<std::string>;

std::string ProcessProbe() { return mi::test::BuildDir() + "/tests/unit/win32_process_probe.exe"; }

// The system's own split of a command line.
Argv SystemSplit(const std::string& line) {
  // The system returns the pointers and the strings in one block, so a single LocalFree releases
  // them all. On failure it returns null and the vector stays empty, which shows up as a mismatch
  // in the caller.
  int argc = 0;
  wchar_t** wide = ::CommandLineToArgvW(Widen(line).c_str(), &argc);
  Argv argv;
  for (int i = 0; wide && i < argc; ++i) argv.push_back(Narrow(wide[i]));
  if (wide) ::LocalFree(wide);
  return argv;
}

// Each argument goes alone first, so that a failure points at it. Then all go in one line, where a
// quote left open by one argument would swallow or shift those after it.
TEST(Win32CommandLine, TheSystemSplitsOurLinesBackIntoTheVector) {
  Argv all = {"C:\\Program Files\\setup dir\\setup.exe"};
  for (const auto& argument : mi::test::HardCommandLineArguments()) {
    const Argv one = {"prog.exe", argument};
    const auto line = BuildCommandLine(one);
    ASSERT_TRUE(line) << line.ErrorText();
    EXPECT_EQ(SystemSplit(*line), one) << *line;
    all.push_back(argument);
  }
  const auto line = BuildCommandLine(all);
  ASSERT_TRUE(line) << line.ErrorText();
  EXPECT_EQ(SystemSplit(*line), all) << *line;
}

// The portable splitter, which the fuzz target trusts, reads as the system does.
TEST(Win32CommandLine, ThePortableSplitterAgreesWithTheSystem) {
  // Backslashes count as escapes only before a quote: in a\\\"b the first two give one backslash
  // and the third makes the quote literal, so the argument is a\"b. The program name has simpler
  // rules. There a backslash escapes nothing, and a quoted name ends at its next quote, so "C:\a
  // b\p.exe"x y gives the name, x and y.
  const char* lines[] = {
      R"(p "a b c" d e)",      R"(p "ab\"c" "\\" d)", R"(p a\\\b d"e f"g h)", R"(p a\\\"b c d)",
      R"(p a\\\\"b c" d e)",   R"(p "" x "")",        R"(p a""b """")",        "p \t a\t",
      R"("C:\a b\p.exe"x y)",  R"(C:\a\"b c)",        R"("unclosed \)",        R"(p "a\\" b)",
      R"(p """a b""")",        R"(p "a"" b")",        R"(p \\"\\)",            R"(p ""a""" "" "b")",
  };
  for (const char* line : lines) EXPECT_EQ(SplitCommandLine(line), SystemSplit(line)) << line;
}

// The probe copied to a folder with spaces, as a downloaded setup would lie.
class Win32ProcessTest : public ::testing::Test {
 protected:
  // The folder must come first, because copy_file makes no missing folders.
  void SetUp() override {
    fs::create_directory(dir_ / "dir with space");
    fs::copy_file(ProcessProbe(), probe_);
  }

  // The probe takes its arguments by place: report path, exit code, handle number, then the extra
  // ones. Tests without a handle to look for pass "-".
  Argv ProbeArgv(const std::string& exitCode, const std::string& handle = "-", const Argv& extra = {}) const {
    Argv argv = {probe_.string(), report_.string(), exitCode, handle};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }
  std::string Report() const { return ReadWholeFile(report_); }

  // Must stay the first member: the two paths below are built from it. It is also destroyed last,
  // and takes the probe and the report with it.
  mi::test::TScratchFolder dir_{"proc"};
  fs::path probe_ = dir_ / "dir with space\\process probe.exe";
  fs::path report_ = dir_ / "dir with space\\report file.txt";
};

TEST_F(Win32ProcessTest, TheChildGetsItsArgumentsExactlyAndNothingElseOfOurs) {
  // An inheritable handle that the child must not receive.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const fs::path marker = dir_ / "leak-marker.txt";
  HANDLE leaked = ::CreateFileW(marker.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(leaked, INVALID_HANDLE_VALUE);
  // An inherited handle has the same value in the child as here, so the number is enough for the
  // probe to look for it.
  const auto handleNumber = std::to_string(reinterpret_cast<uintptr_t>(leaked));
  const Argv argv = ProbeArgv("7", handleNumber, mi::test::HardCommandLineArguments());
  // The marked handle has to stay open until the child has ended, or the probe would miss it for
  // the wrong reason.
  auto result = RunProcessAndWait(argv);
  ::CloseHandle(leaked);

  // Two results are nested: the outer one fails if the program did not start, the inner one holds
  // the exit code.
  ASSERT_TRUE(result) << result.ErrorText();
  ASSERT_TRUE(*result) << result->ErrorText();
  EXPECT_EQ(**result, 7);
  std::string expected;
  for (const auto& argument : argv) expected += "arg=" + argument + "\n";
  // Standard input is NUL: a read succeeds with nothing.
  expected += "stdin-read=1/0\nholds-marked=0\nend\n";
  EXPECT_EQ(Report(), expected);
}

TEST_F(Win32ProcessTest, ExitCodesAndProgramsThatCannotStart) {
  // A program in the current folder only: a bare name must not find it there.
  const fs::path previousFolder = fs::current_path();
  // The copy makes the bare name "only-here" findable, so its refusal below shows that the current
  // folder is not searched.
  fs::copy_file(ProcessProbe(), dir_ / "only-here.exe");
  fs::current_path(dir_.Path());
  // exitCode counts only where started is true. Windows keeps exit codes as unsigned 32-bit
  // numbers, so -1 travels as 0xFFFFFFFF and must come back as -1. The argument of three
  // characters has a null in the middle, which would end the command line early, and 40000
  // characters exceed the 32767 that CreateProcessW takes.
  struct Case {
    Argv argv;
    bool started;
    int exitCode;
  } cases[] = {
      {ProbeArgv("0"), true, 0},
      {ProbeArgv("255"), true, 255},
      {ProbeArgv("-1"), true, -1},
      {{(dir_ / "dir with space\\no such program.exe").string(), "/VERYSILENT"}, false, 0},
      {{dir_.Path().string()}, false, 0},  // a folder
      {{"only-here", "x", "0"}, false, 0},
      {{"no-such-program-anywhere"}, false, 0},
      {{}, false, 0},
      {{"", "x"}, false, 0},
      {{probe_.string(), std::string("a\0b", 3)}, false, 0},
      {{probe_.string(), std::string(40000, 'x')}, false, 0},  // longer than any command line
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
  // The current folder belongs to the whole process, and Windows will not remove a folder while it
  // is in use as one, so it is set back before the fixture cleans up.
  fs::current_path(previousFolder);
}

// How a held setup is started: that file, whatever argv[0] says.
TEST_F(Win32ProcessTest, AProgramFileRunsUnderTheNameItIsGiven) {
  const Argv argv = {"setup.exe", report_.string(), "4", "-"};
  auto result = mi::platform::RunProgramFileAndWait(probe_.string(), argv);
  ASSERT_TRUE(result) << result.ErrorText();
  ASSERT_TRUE(*result) << result->ErrorText();
  EXPECT_EQ(**result, 4);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(Report().rfind("arg=setup.exe\n", 0), 0u) << Report();

  // argv[0] is only a name here: neither a missing file nor an empty path falls back to it.
  EXPECT_FALSE(mi::platform::RunProgramFileAndWait((dir_ / "setup.exe").string(), argv));
  EXPECT_FALSE(mi::platform::RunProgramFileAndWait("", argv));
}

TEST_F(Win32ProcessTest, AStartedProgramRunsWithoutBeingWaitedFor) {
  // The call may return before the probe has written anything. Its report closes with the line
  // "end", so once that is there the rest can be compared.
  const auto started = StartProcess(ProbeArgv("3", "-", {"started"}));
  ASSERT_TRUE(started) << started.ErrorText();
  EXPECT_TRUE(mi::test::WaitUntil([&] { return Report().find("end\n") != std::string::npos; },
                                  std::chrono::seconds(10)));
  EXPECT_NE(Report().find("arg=started\n"), std::string::npos) << Report();

  const auto missing = StartProcess({(dir_ / "no such program.exe").string()});
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.ErrorText(), "");
}

}  // namespace
