#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>
// After windows.h:
#include <aclapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <vector>

#include "platform/temp_files.h"
#include "platform/win32/wide_text.h"
#include "support/file_text.h"
#include "unit/win32/scratch_folder.h"

namespace {

using mi::platform::CreateLockedFolder;
using mi::platform::CreateUniqueTempFile;
using mi::platform::RemoveStaleFolders;
using mi::platform::Widen;
using mi::test::TScratchFolder;

std::vector<BYTE> CurrentUser() {
  HANDLE token = nullptr;
  EXPECT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  EXPECT_TRUE(::GetTokenInformation(token, TokenUser, user.data(), size, &size));
  ::CloseHandle(token);
  return user;
}

TEST(PrivateTempFolder, OnlyTheUserMayUseItAndItsLockIsHeld) {
  TScratchFolder scratch("folder");
  const std::string base = scratch.Path().string();
  auto folder = CreateLockedFolder({base + "\\missing", base});
  ASSERT_TRUE(folder) << folder.ErrorText();
  EXPECT_TRUE(std::regex_match(folder->path, std::regex(std::regex_replace(base, std::regex(R"(\\)"), R"(\\)") +
                                                        R"(\\mi-[0-9A-F]{12})")))
      << folder->path;

  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(::GetNamedSecurityInfoW(Widen(folder->path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &acl, nullptr, &descriptor),
            ERROR_SUCCESS);
  // Only the user may do anything there. Wine keeps no access list of its
  // own for a file: it answers one made from the Unix mode, with the system
  // account first (which Windows lets in through its privileges anyway) and
  // without the flag that cuts off inheritance, so that flag is not asked.
  ASSERT_NE(acl, nullptr) << "no access list lets everybody in";
  const std::vector<BYTE> user = CurrentUser();
  PSID userSid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID systemSid = nullptr;
  ASSERT_TRUE(::AllocateAndInitializeSid(&ntAuthority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &systemSid));
  bool userHasFullControl = false;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    ASSERT_TRUE(::GetAce(acl, i, reinterpret_cast<void**>(&ace)));
    if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = &allowed->SidStart;
    EXPECT_TRUE(::EqualSid(sid, userSid) || ::EqualSid(sid, systemSid)) << "entry " << i << " lets someone else in";
    if (::EqualSid(sid, userSid)) userHasFullControl = (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
  }
  EXPECT_TRUE(userHasFullControl);
  ::FreeSid(systemSid);
  ::LocalFree(descriptor);

  // Another installer cannot take the lock, so the cleaner leaves it.
  HANDLE second = ::CreateFileW(Widen(folder->path + "\\lock").c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
  EXPECT_EQ(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (second != INVALID_HANDLE_VALUE) ::CloseHandle(second);
  auto file = CreateUniqueTempFile(folder->path, "qx_");
  ASSERT_TRUE(file) << file.ErrorText();
  RemoveStaleFolders(base);
  EXPECT_TRUE(std::filesystem::exists(*file));

  // Once its installer has gone, the next one's cleaner removes it, and
  // nothing else.
  std::filesystem::create_directory(base + "\\mi-not-ours");
  folder->lock.Reset();
  RemoveStaleFolders(base);
  EXPECT_FALSE(std::filesystem::exists(folder->path));
  EXPECT_TRUE(std::filesystem::exists(base + "\\mi-not-ours"));
}

TEST(PrivateTempFolder, TemporaryFilesAreAlwaysNew) {
  TScratchFolder scratch("files");
  const std::string base = scratch.Path().string();
  auto first = CreateUniqueTempFile(base, "qx_");
  auto second = CreateUniqueTempFile(base, "qx_");
  ASSERT_TRUE(first) << first.ErrorText();
  ASSERT_TRUE(second) << second.ErrorText();
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(std::regex_search(*first, std::regex(R"(\\qx_[0-9A-F]{8}\.tmp$)"))) << *first;
  EXPECT_EQ(std::filesystem::file_size(*first), 0u);
  // A name that is taken is never opened again.
  HANDLE again = ::CreateFileW(Widen(*first).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_EQ(again, INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

  const auto refused = CreateUniqueTempFile(base + "\\missing", "qx_");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.ErrorText().find("Cannot create a temporary file in"), std::string::npos) << refused.ErrorText();
}

}  // namespace
