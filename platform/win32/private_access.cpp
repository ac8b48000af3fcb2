/*
 * Builds the security attributes for private files and folders in one pass: the user's SID from
 * the process token, two well-known SIDs, an access list from all three, then the descriptor that
 * holds the list. Each stage points into buffers filled by an earlier one, all kept as members.
 */
#include "platform/win32/private_access.h"

#include "platform/win32/win32_error.h"

namespace mi::platform {

TStatus TPrivateAccess::Make() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    return LastWin32Error("Cannot read the current user");
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  // The call above has no buffer, so it is expected to fail and only reports the size needed.
  user_.resize(size);
  const BOOL read = ::GetTokenInformation(token, TokenUser, user_.data(), size, &size);
  // Saved first because CloseHandle can overwrite the last error.
  const DWORD readError = ::GetLastError();
  ::CloseHandle(token);
  if (!read) return Win32Error("Cannot read the current user", readError);
  PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
  DWORD adminsSize = sizeof administrators_, systemSize = sizeof system_;
  if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators_, &adminsSize) ||
      !::CreateWellKnownSid(WinLocalSystemSid, nullptr, system_, &systemSize))
    return LastWin32Error("Cannot describe a private folder");

  // Each ACCESS_ALLOWED_ACE already counts its SID's first DWORD, so full SID lengths leave 4
  // spare bytes per entry. With a 28-byte user SID: 8 + 36 + 28 + 16 + 12 = 100, 12 of them spare.
  acl_.resize(sizeof(ACL) + 3 * sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid) + adminsSize + systemSize);
  auto* acl = reinterpret_cast<ACL*>(acl_.data());
  constexpr DWORD kInherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  constexpr DWORD kReadAndRun = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
  if (!::InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) ||
      !::AddAccessAllowedAceEx(acl, ACL_REVISION, kInherit, FILE_ALL_ACCESS, sid) ||
      !::AddAccessAllowedAceEx(acl, ACL_REVISION, kInherit, kReadAndRun, administrators_) ||
      !::AddAccessAllowedAceEx(acl, ACL_REVISION, kInherit, kReadAndRun, system_) ||
      !::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
      !::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
    return LastWin32Error("Cannot describe a private folder");
  attributes_.nLength = sizeof attributes_;
  // Points into this object, so it must stay in place while the attributes are used.
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = FALSE;
  return {};
}

}  // namespace mi::platform
