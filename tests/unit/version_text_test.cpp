#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "diag/version_record.h"
#include "diag/version_text.h"
#include "support/file_text.h"
#include "support/test_paths.h"

namespace mi::diag {
namespace {

namespace fs = std::filesystem;

std::string OwnFile() { return fs::read_symlink("/proc/self/exe").string(); }

std::string Bytes(const std::string& path) { return mi::test::ReadWholeFile(path); }

class VersionTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("version-text-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// This test program carries the program's version record.
TEST_F(VersionTextTest, ReadsTheRecordOfTheOwnFileAndOfAnyCopy) {
  const fs::path copy = dir_ / "copy of program";
  fs::copy_file(OwnFile(), copy);
  for (const std::string& path : {std::string(), OwnFile(), copy.string()}) {
    EXPECT_EQ(GetFileVersionText(path, true), "2.7.0 (Build: 41)") << path;
    EXPECT_EQ(GetFileVersionText(path, false), "2.7.0.41") << path;
  }
}

// The running program's version holds once its file has been deleted, as an
// update may do while it runs.
TEST_F(VersionTextTest, TheRunningProgramKeepsItsVersionOnceItsFileIsGone) {
  const fs::path copy = dir_ / "probe to delete";
  fs::copy_file(test::BuildDir() + "/tests/unit/version_text_probe", copy);
  fs::permissions(copy, fs::perms::owner_exec, fs::perm_options::add);
  const std::string command = "'" + copy.string() + "' '" + copy.string() + "'";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256] = {};
  const bool read = std::fgets(line, sizeof(line), out) != nullptr;
  EXPECT_EQ(::pclose(out), 0);
  ASSERT_TRUE(read);
  EXPECT_STREQ(line, "2.7.0.41\n");
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(VersionTextTest, MissingDirectoryAndRecordless) {
  const std::string missing = (dir_ / "nothing here").string();
  std::ofstream(dir_ / "text.txt") << "no version here";
  const struct {
    std::string path, text;
  } cases[] = {
      {missing, "File not found: " + missing},
      {dir_.string(), "File not found: " + dir_.string()},
      {"/bin/sh", ""},  // a program without the record
      {(dir_ / "text.txt").string(), ""},
  };
  for (const auto& c : cases)
    for (bool longForm : {true, false}) EXPECT_EQ(GetFileVersionText(c.path, longForm), c.text) << c.path;
}

// Every cut of a real program file either still holds the whole record or
// gives none; no length in it is trusted past the end.
TEST(VersionRecord, TruncatedFilesNeverReadPastTheEnd) {
  const std::string file = Bytes(OwnFile());
  ASSERT_TRUE(FindVersionRecord(file));
  EXPECT_EQ(FindVersionRecord(file)->fileVersionMS, (2u << 16) | 7u);
  EXPECT_EQ(FindVersionRecord(file)->fileVersionLS, 41u);
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{20}, std::size_t{64}, std::size_t{4096},
                          file.size() / 2, file.size() - 1}) {
    const std::string part = file.substr(0, cut);
    if (auto found = FindVersionRecord(part)) {
      EXPECT_EQ(found->fileVersionLS, 41u);
    }
  }
  // A section table that claims more than the file holds.
  std::string lying = file;
  lying[0x3C] = '\xFF';
  lying[0x3D] = '\xFF';
  EXPECT_FALSE(FindVersionRecord(lying) && FindVersionRecord(lying)->fileVersionLS != 41u);
}

}  // namespace
}  // namespace mi::diag
