/*
 * Checks on Windows that an atomic write either puts the whole new content in place or leaves the
 * old file as it was, with no temporary file left behind either way. The steps build on one
 * another: the file is created, replaced, and then held open while a third write is refused.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "platform/win32/wide_text.h"
#include "support/file_text.h"
#include "unit/win32/scratch_folder.h"

namespace {

using mi::platform::WriteFileAtomically;
using mi::test::ReadWholeFile;
using mi::test::TScratchFolder;

// The names in a folder.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(AtomicFileWin32, ReplacesWholeOrNotAtAll) {
  TScratchFolder scratch("atomic");
  const std::string dir = scratch.Path().string();
  const std::string path = dir + "\\new folder\\entry.reg";
  // The folder does not exist yet, so the write has to create it.
  ASSERT_TRUE(WriteFileAtomically(path, "first", 0644));
  EXPECT_EQ(ReadWholeFile(path), "first");
  ASSERT_TRUE(WriteFileAtomically(path, "second, longer", 0644));
  EXPECT_EQ(ReadWholeFile(path), "second, longer");
  EXPECT_EQ(Listing(dir + "\\new folder"), std::vector<std::string>{"entry.reg"}) << "a temporary file was left";

  // A reader that does not share deletion keeps the old file: the new one
  // cannot take its place, and goes.
  HANDLE reader = ::CreateFileW(mi::platform::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The result is kept and the reader closed before the assertions, because a failed ASSERT
  // returns at once and would leave the handle open, blocking the file's deletion.
  const auto refused = WriteFileAtomically(path, "third", 0644);
  ::CloseHandle(reader);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.ErrorText().find("Cannot write"), std::string::npos) << refused.ErrorText();
  EXPECT_EQ(ReadWholeFile(path), "second, longer");
  EXPECT_EQ(Listing(dir + "\\new folder"), std::vector<std::string>{"entry.reg"}) << "a temporary file was left";
}

}  // namespace
