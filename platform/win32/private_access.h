#pragma once

#include "platform/win32/windows_api.h"

#include <vector>

#include "platform/result.h"

namespace mi::platform {

// A security descriptor that gives the current user full control, and the
// built-in Administrators and SYSTEM reading and running only, inheritance
// from the parent cut off; files made in a folder made with it inherit it.
// A setup that asks for administrator rights may run as another account (an
// administrator typing a password at a standard user's prompt): it can still
// read and run its file, and nobody but the user can change it.
class TPrivateAccess {
 public:
  TStatus Make();
  SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

 private:
  std::vector<BYTE> user_;  // TOKEN_USER; aligned enough for its SID
  alignas(DWORD) BYTE administrators_[SECURITY_MAX_SID_SIZE]{};
  alignas(DWORD) BYTE system_[SECURITY_MAX_SID_SIZE]{};
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace mi::platform
