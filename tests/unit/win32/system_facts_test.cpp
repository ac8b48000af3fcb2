/*
 * Compares what the platform code reports about the machine with what Windows answers directly:
 * profile folder, drive letter, volume serial, memory and free space. Only the drive letter is
 * tested on made-up input; the rest depends on the machine, so those tests first assert what they
 * need from it.
 */
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/available_memory.h"
#include "platform/free_space.h"
#include "platform/home_path.h"
#include "platform/native_handle.h"
#include "platform/win32/volume_serial.h"

namespace {

using namespace mi::platform;

TEST(WindowsSystemFacts, HomeIsTheProfileFolder) {
  const char* profile = std::getenv("USERPROFILE");
  ASSERT_TRUE(profile && *profile);
  EXPECT_EQ(ExpandHomePath("~"), profile);
  EXPECT_EQ(ExpandHomePath("~/registry"), std::string(profile) + "\\registry");
  EXPECT_EQ(ExpandHomePath("C:\\~\\x"), "C:\\~\\x");
  EXPECT_EQ(ExpandHomePath("~other"), "~other");
}

TEST(WindowsSystemFacts, SerialDriveIsTheFirstFixedOne) {
  // Bit n stands for the letter n places after a, so bit 2 is c and bit 25 is z. With A, D and Z
  // existing and only Z fixed, the answer is z.
  constexpr std::uint32_t A = 1, C = 1 << 2, D = 1 << 3, Z = 1u << 25;
  struct Case {
    std::uint32_t existing, fixed;
    char letter;
  } cases[] = {
      {A | C | D, C | D, 'c'},
      {A | D | Z, Z, 'z'},
      {A | D, 0, 'a'},        // none fixed: the first there is
      {0, 0, 'c'},            // no drive at all
      {D, C | D, 'd'},        // a fixed mark without the drive does not count
  };
  for (const auto& c : cases) EXPECT_EQ(SerialDriveLetter(c.existing, c.fixed), c.letter) << c.existing;
}

TEST(WindowsSystemFacts, VolumeSerialIsTheSystemDrivesInEightHexDigits) {
  DWORD serial = 0;
  ASSERT_TRUE(GetVolumeInformationW(L"c:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
  ASSERT_EQ(GetDriveTypeW(L"c:\\"), static_cast<UINT>(DRIVE_FIXED));
  // Eight digits and the closing null. Short serials are padded: 0x1A2B becomes 00001A2B.
  char expected[9];
  std::snprintf(expected, sizeof expected, "%08lX", static_cast<unsigned long>(serial));
  EXPECT_EQ(GetSystemVolumeSerial(), expected);
}

TEST(WindowsSystemFacts, MemoryAndFreeSpaceAreThere) {
  MEMORYSTATUSEX status{};
  // Windows refuses the call unless the structure's size is filled in first.
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  const auto available = AvailableMemory();
  ASSERT_TRUE(available);
  EXPECT_GT(*available, 0u);
  EXPECT_LE(*available, status.ullTotalPhys);

  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  ASSERT_TRUE(GetTempPathW(MAX_PATH + 1, folder));
  // With 0 as its number the call also creates the file, so OPEN_EXISTING below finds it. It is
  // deleted when its handle closes.
  ASSERT_TRUE(GetTempFileNameW(folder, L"mi", 0, name));
  TUniqueHandle file(CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  ASSERT_TRUE(file.Valid());
  ULARGE_INTEGER byFolder{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(folder, &byFolder, nullptr, nullptr));
  const auto byHandle = FreeSpaceOf(file.Get());
  ASSERT_TRUE(byHandle);
  // The same volume; others may write on it in between.
  EXPECT_NEAR(static_cast<double>(*byHandle), static_cast<double>(byFolder.QuadPart), 64.0 * 1024 * 1024);
  EXPECT_FALSE(FreeSpaceOf(nullptr));
}

}  // namespace
