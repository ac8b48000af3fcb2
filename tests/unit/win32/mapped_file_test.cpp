/*
 * Maps files into memory and checks that the bytes match what was written, and that the file can
 * be neither opened for writing nor renamed while the mapping lives. An empty file, the running
 * program, a folder and a missing file cover the special cases.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/mapped_file.h"
#include "platform/win32/wide_text.h"
#include "support/file_text.h"
#include "unit/win32/scratch_folder.h"

namespace {

using mi::platform::TMappedFile;
using mi::platform::Widen;
using mi::test::TScratchFolder;
using mi::test::WriteWholeFile;

TEST(MappedFileWin32, ReadsTheFilesBytesAndHoldsThemStill) {
  TScratchFolder scratch("mapped");
  const std::string dir = scratch.Path().string();
  std::string bytes(300 * 1024, '\0');
  // The values run 3, 10, 17 and so on, wrapping at 256: index 36 gives 255 and index 37 gives 6.
  // Neighbouring bytes differ, so a shifted view would not compare equal.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  WriteWholeFile(dir + "\\file.bin", bytes);
  WriteWholeFile(dir + "\\empty.bin", "");

  auto mapped = TMappedFile::Open(dir + "\\file.bin");
  ASSERT_TRUE(mapped) << mapped.ErrorText();
  EXPECT_EQ(mapped->Bytes(), bytes);
  // What was read stays that file's bytes while it is mapped.
  HANDLE writer = ::CreateFileW(Widen(dir + "\\file.bin").c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  EXPECT_FALSE(::MoveFileW(Widen(dir + "\\file.bin").c_str(), Widen(dir + "\\moved.bin").c_str()));

  // Windows refuses to create a mapping of a zero-length file, so an empty file needs its own path
  // to give empty bytes instead of an error.
  auto empty = TMappedFile::Open(dir + "\\empty.bin");
  ASSERT_TRUE(empty) << empty.ErrorText();
  EXPECT_TRUE(empty->Bytes().empty());

  auto running = TMappedFile::OpenRunningProgram();
  ASSERT_TRUE(running) << running.ErrorText();
  // A Windows executable starts with the letters MZ of its DOS header.
  EXPECT_EQ(running->Bytes().substr(0, 2), "MZ");

  struct Case {
    std::string path;
    const char* reason;
  } refused[] = {{dir, "not a regular file"}, {dir + "\\missing.bin", "Cannot open"}};
  for (const auto& c : refused) {
    const auto result = TMappedFile::Open(c.path);
    ASSERT_FALSE(result) << c.path;
    EXPECT_NE(result.ErrorText().find(c.reason), std::string::npos) << result.ErrorText();
  }
}

}  // namespace
