// The cobrand tool on the built installer, and the branded installer's logo
// on a real window.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "built_programs.h"
#include "child_process.h"
#include "screen_pixels.h"
#include "services_log.h"
#include "shown_window.h"
#include "cobranding/cobranding_block.h"
#include "cobranding/installer_cobranding.h"
#include "support/bounded_wait.h"
#include "support/file_text.h"
#include "platform/png_decoder.h"
#include "platform/resources.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using mi::test::Count;
using mi::test::PartnerLogo;
using mi::test::ReadWholeFile;
using mi::test::TChildProcess;

// The temporary stream closes at the end of the statement, so the file is complete before any
// child process opens it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives each test an empty scratch folder and runs the cobrand tool as a child process. The
// process id in the folder's name keeps test programs running side by side apart.
class CobrandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cobrand-test-" + std::to_string(getpid()));
    // A folder left under a reused process id would spoil the tests that expect an output file to
    // be absent.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the tool's exit code, or nothing when it has not ended within 30 seconds. An empty
  // result equals neither 0 nor 1, so a hanging tool fails every caller's comparison.
  std::optional<int> Cobrand(std::vector<std::string> args) {
    args.insert(args.begin(), mi::test::CobrandProgram());
    TChildProcess tool(args, {}, TChildProcess::TOutput::StdoutAndStderr);
    return tool.Wait(30s);
  }
  // Brands `input` into `output` with the partner's logo. The address holds `&`, `<` and `>`, so
  // reading it back also shows that characters special to markup survive the round trip.
  std::optional<int> Brand(const std::string& input, const std::string& output, const std::string& name,
                           const std::string& id = "acme-7") {
    return Cobrand({"--company-name", name, "--cobrand-id", id, "--company-url", "https://acme.example/?a=1&b=<2>",
                    "--logo", PartnerLogo(), input, output});
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(CobrandTest, BrandsACopyAndReplacesAnEarlierBlock) {
  const std::string original = ReadWholeFile(mi::test::InstallerProgram());
  // With an empty original, the prefix comparison further down would hold for any output.
  ASSERT_FALSE(original.empty());
  ASSERT_EQ(Brand(mi::test::InstallerProgram(), Path("first"), "Acme & Co"), 0);
  // The first run's output is the second run's input, so the tool meets a file that already
  // carries a block, with other values for name and identifier.
  ASSERT_EQ(Brand(Path("first"), Path("second"), "Beta <Ltd>", "beta-9"), 0);
  EXPECT_EQ(ReadWholeFile(mi::test::InstallerProgram()), original) << "the input is never changed";

  mi::cobranding::TInstallerCobranding branded(Path("second"));
  EXPECT_TRUE(branded.IsExist());
  EXPECT_EQ(branded.CompanyName(), "Beta <Ltd>");
  EXPECT_EQ(branded.CobranderId(), "beta-9");
  EXPECT_EQ(branded.CompanyUrl(), "https://acme.example/?a=1&b=<2>");
  EXPECT_EQ(branded.AboutLogo(), ReadWholeFile(PartnerLogo()));
  const std::string second = ReadWholeFile(Path("second"));
  // One block accounts for two markers, so an earlier block left in place would make four. The
  // count covers the whole file, so the program's own bytes must not contain the marker either.
  EXPECT_EQ(Count(second, std::string(mi::cobranding::CobrandingMarker())), 2) << "one block, not two";
  EXPECT_EQ(second.substr(0, original.size()), original) << "the program as built comes first";
  // Equal permissions keep the copy as executable as the installer it came from.
  EXPECT_TRUE(fs::status(Path("second")).permissions() == fs::status(mi::test::InstallerProgram()).permissions());
}

TEST_F(CobrandTest, RefusesWhatWouldNotMakeAWorkingCopy) {
  const std::string marker(mi::cobranding::CobrandingMarker());
  // The name says PNG while the bytes start like a GIF, so a check of the extension alone would
  // let it through.
  WriteText(Path("not-a-logo.png"), "GIF89a");
  // Arguments that must each be refused. The control character's literal is split in two because
  // `\x01b` would be read as a single hex escape.
  struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"marker in the name", {"--company-name", "x" + marker, "--cobrand-id", "i", mi::test::InstallerProgram(), Path("out")}},
      {"marker in the address",
       {"--company-name", "n", "--cobrand-id", "i", "--company-url", marker, mi::test::InstallerProgram(), Path("out")}},
      {"no identifier", {"--company-name", "n", mi::test::InstallerProgram(), Path("out")}},
      {"control character", {"--company-name", "a\x01" "b", "--cobrand-id", "i", mi::test::InstallerProgram(), Path("out")}},
      {"logo that is no PNG",
       {"--company-name", "n", "--cobrand-id", "i", "--logo", Path("not-a-logo.png"), mi::test::InstallerProgram(), Path("out")}},
      {"missing logo", {"--company-name", "n", "--cobrand-id", "i", "--logo", Path("none.png"), mi::test::InstallerProgram(), Path("out")}},
      {"missing input", {"--company-name", "n", "--cobrand-id", "i", Path("none"), Path("out")}},
  };
  // The cases share one output path, so a file wrongly written by one of them also fails the cases
  // after it.
  for (const auto& tc : cases) {
    EXPECT_EQ(Cobrand(tc.args), 1) << tc.name;
    EXPECT_FALSE(fs::exists(Path("out"))) << tc.name;
  }

  // Works on a copy: a tool that did write over its input would not damage the built installer the
  // other tests use.
  fs::copy_file(mi::test::InstallerProgram(), Path("input"));
  // The link has another name but leads to the same file, so comparing the two path texts would
  // not catch it.
  fs::create_symlink(Path("input"), Path("link"));
  const std::string before = ReadWholeFile(Path("input"));
  EXPECT_EQ(Brand(Path("input"), Path("input"), "n"), 1) << "output over the input";
  EXPECT_EQ(Brand(Path("input"), Path("link"), "n"), 1) << "output over a link to the input";
  // The exit code alone would not show whether the file had been truncated before the refusal.
  EXPECT_EQ(ReadWholeFile(Path("input")), before);
}

// The branded copy is still a whole program: its ELF notes read as before.
TEST_F(CobrandTest, BrandedCopyKeepsItsNotes) {
  ASSERT_EQ(Brand(mi::test::InstallerProgram(), Path("branded"), "Acme"), 0);
  auto notes = [](const std::string& file) {
    TChildProcess readelf({"/usr/bin/readelf", "--notes", "--wide", file});
    std::string text;
    while (auto line = readelf.ReadLine(10s)) text += *line + "\n";
    // An ASSERT cannot be used here, since it returns without a value and this lambda returns a
    // string.
    EXPECT_EQ(readelf.Wait(10s), 0);
    return text;
  };
  const std::string original = notes(mi::test::InstallerProgram());
  // Guards the comparison below, which two empty texts would pass.
  EXPECT_NE(original.find("NT_GNU_BUILD_ID"), std::string::npos) << original;
  EXPECT_EQ(notes(Path("branded")), original);
}

// The partner's logo where the wizard shows its logo, the built-in one
// without a block. The agreement page's logo is 106 x 106 at (50, 15).
TEST_F(CobrandTest, BrandedInstallerShowsThePartnerLogo) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under scripts/xvfb.sh)";
  ASSERT_EQ(Brand(mi::test::InstallerProgram(), Path("branded-installer"), "Acme"), 0);
  const auto partner = mi::platform::DecodePng(ReadWholeFile(PartnerLogo()));
  const auto welcome = mi::platform::DecodePng(*mi::platform::FindResource("WELCOME"));
  // Both pictures are checked before the table dereferences them. Its `shows` members are
  // references, so the pictures must outlive the loop.
  ASSERT_TRUE(partner && welcome);

  struct {
    const char* name;
    std::string program;
    const mi::platform::TRgbaPicture& shows;
  } cases[] = {{"branded", Path("branded-installer"), *partner}, {"unbranded", mi::test::InstallerProgram(), *welcome}};
  // The child object lives for one pass, so the branded installer is gone before the unbranded one
  // opens a window with the same title.
  for (const auto& tc : cases) {
    fs::create_directories(dir_ / "tmp");
    TChildProcess installer({tc.program}, {"HOME=" + dir_.string(), "TMPDIR=" + (dir_ / "tmp").string()},
                            TChildProcess::TOutput::StdoutAndStderr);
    const unsigned long window = mi::test::FindShownWindow("Merquill for Cartora Installation");
    ASSERT_NE(window, 0u) << tc.name << ": the wizard did not show";
    std::pair<int, int> matches{0, 0};
    // The logo may be drawn after the window maps.
    mi::test::WaitUntil(
        [&] {
          // The first number counts matching pixels, the second the opaque ones compared. The area
          // has 106 x 106 = 11236 pixels; asking for more than 1000 keeps a comparison of 0 with 0
          // from passing.
          matches = mi::test::OpaqueMatches(mi::test::ScreenPixels(window, 50, 15, 106, 106), tc.shows);
          return matches.second > 1000 && matches.first == matches.second;
        },
        10s, 100ms);
    // The wait's own result is not used: `matches` keeps the last attempt, so after a timeout
    // these checks fail with its numbers.
    EXPECT_GT(matches.second, 1000) << tc.name;
    EXPECT_EQ(matches.first, matches.second) << tc.name << ": pixels that differ from the expected logo";
  }
}

}  // namespace
