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
#include "platform/win32/private_access.h"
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

// Who the folder's list names.
struct TSids {
  TSids() {
    DWORD size = sizeof administrators;
    EXPECT_TRUE(::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    size = sizeof system;
    EXPECT_TRUE(::CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &size));
  }
  PSID User() const { return reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid; }
  std::vector<BYTE> user = CurrentUser();
  alignas(DWORD) BYTE administrators[SECURITY_MAX_SID_SIZE]{};
  alignas(DWORD) BYTE system[SECURITY_MAX_SID_SIZE]{};
};
// Any right to change a file or folder, its list or its owner.
constexpr DWORD kChanges = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                           FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;

// The list the folder is made with, as Windows keeps it: the user with full
// control, Administrators and SYSTEM reading and running only (so a setup
// elevated as another account can run its file), each inherited by files
// and folders made inside, and nothing inherited from above.
TEST(PrivateTempFolder, ItsAccessListLetsTheUserChangeAndAdministratorsRun) {
  mi::platform::TPrivateAccess access;
  ASSERT_TRUE(access.Make());
  auto* descriptor = static_cast<PSECURITY_DESCRIPTOR>(access.Attributes()->lpSecurityDescriptor);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_TRUE(control & SE_DACL_PROTECTED) << "inheritance from the parent is not cut";
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
  ASSERT_TRUE(present && acl);
  TSids sids;
  const struct {
    PSID sid;
    DWORD mask;
  } expected[] = {
      {sids.User(), FILE_ALL_ACCESS},
      {sids.administrators, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE},
      {sids.system, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE},
  };
  ASSERT_EQ(acl->AceCount, 3u);
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    SCOPED_TRACE(i);
    ACE_HEADER* ace = nullptr;
    ASSERT_TRUE(::GetAce(acl, i, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(ace->AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_TRUE(::EqualSid(&allowed->SidStart, expected[i].sid));
    EXPECT_EQ(allowed->Mask, expected[i].mask);
    if (i > 0) {
      EXPECT_EQ(allowed->Mask & kChanges, 0u);
    }
  }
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
  // Only the user may change anything there. Wine keeps no access list of
  // its own for a file: it answers one made from the Unix mode, with the
  // system account first and without the flag that cuts off inheritance, so
  // the folder's list is held to letting nobody else in, and the list it is
  // made with is read back in full below.
  ASSERT_NE(acl, nullptr) << "no access list lets everybody in";
  TSids sids;
  bool userHasFullControl = false;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    ASSERT_TRUE(::GetAce(acl, i, reinterpret_cast<void**>(&ace)));
    if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = &allowed->SidStart;
    EXPECT_TRUE(::EqualSid(sid, sids.User()) || ::EqualSid(sid, sids.system) || ::EqualSid(sid, sids.administrators))
        << "entry " << i << " lets someone else in";
    if (::EqualSid(sid, sids.User())) userHasFullControl = (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
    if (::EqualSid(sid, sids.administrators)) {
      EXPECT_EQ(allowed->Mask & kChanges, 0u) << "administrators may change it";
    }
  }
  EXPECT_TRUE(userHasFullControl);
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
