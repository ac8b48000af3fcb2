/*
 * Checks the version text read from an executable's version record, in its long and its short
 * form. One test reads the running program and a copy of it, the other gives paths that yield no
 * version. Both work in the temporary folder under names with the process id, so two runs at once
 * keep apart.
 */
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <filesystem>
#include <fstream>

#include "diag/version_text.h"
#include "platform/win32/wide_text.h"

namespace {

namespace fs = std::filesystem;
using mi::diag::GetFileVersionText;

std::string OwnFile() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return mi::platform::Narrow(std::wstring_view(path, length));
}

// This test program carries the program's VERSIONINFO resource.
TEST(WindowsVersionText, ReadsTheOwnRecordFromTheImageAndFromAnyCopy) {
  const fs::path copy = fs::temp_directory_path() / ("mi version copy " + std::to_string(GetCurrentProcessId()) + ".exe");
  fs::copy_file(OwnFile(), copy, fs::copy_options::overwrite_existing);
  // The empty path must give the running program's own version, just as its full path does.
  for (const std::string& path : {std::string(), OwnFile(), copy.string()}) {
    EXPECT_EQ(GetFileVersionText(path, true), "2.7.0 (Build: 41)") << path;
    EXPECT_EQ(GetFileVersionText(path, false), "2.7.0.41") << path;
  }
  fs::remove(copy);
}

TEST(WindowsVersionText, MissingFoldersAndFilesWithoutARecord) {
  const fs::path dir = fs::temp_directory_path() / ("mi version " + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  // The stream is a temporary: the file is written and closed when this statement ends, before it
  // is read.
  std::ofstream(dir / "text.txt") << "no version here";
  const std::string missing = (dir / "nothing here").string();
  // A folder is reported like a missing file; a file that exists but has no record gives an empty
  // text.
  const struct {
    std::string path, text;
  } cases[] = {
      {missing, "File not found: " + missing},
      {dir.string(), "File not found: " + dir.string()},
      {(dir / "text.txt").string(), ""},
  };
  for (const auto& c : cases)
    for (bool longForm : {true, false}) EXPECT_EQ(GetFileVersionText(c.path, longForm), c.text) << c.path;
  fs::remove_all(dir);
}

}  // namespace
