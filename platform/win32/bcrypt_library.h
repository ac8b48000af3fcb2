/*
 * Loads bcrypt.dll at run time and hands out its functions as typed pointers. The first call of
 * Bcrypt() fills the table, and callers get it only when each function was found, so they test one
 * pointer and then call freely.
 */
#pragma once

#include "platform/win32/windows_api.h"

#include <bcrypt.h>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/win32/system_library.h"

namespace mi::platform {

// The system's cipher library, from System32 only (it is no known DLL).
struct TBcrypt {
  // Stays the first member: the pointers below are initialized from it, in order of declaration.
  TSystemLibrary library{L"bcrypt.dll"};
#define MI_BCRYPT(name) \
  decltype(&::name) name = library.Function<std::remove_pointer_t<decltype(&::name)>>(#name)
  MI_BCRYPT(BCryptOpenAlgorithmProvider);
  MI_BCRYPT(BCryptCloseAlgorithmProvider);
  MI_BCRYPT(BCryptSetProperty);
  MI_BCRYPT(BCryptCreateHash);
  MI_BCRYPT(BCryptHashData);
  MI_BCRYPT(BCryptFinishHash);
  MI_BCRYPT(BCryptDestroyHash);
  MI_BCRYPT(BCryptGenerateSymmetricKey);
  MI_BCRYPT(BCryptEncrypt);
  MI_BCRYPT(BCryptDestroyKey);
#undef MI_BCRYPT
  bool Complete() const {
    return BCryptOpenAlgorithmProvider && BCryptCloseAlgorithmProvider && BCryptSetProperty &&
           BCryptCreateHash && BCryptHashData && BCryptFinishHash && BCryptDestroyHash &&
           BCryptGenerateSymmetricKey && BCryptEncrypt && BCryptDestroyKey;
  }
};

// The table is built once; a load that failed is not tried again, and later calls return null too.
inline const TBcrypt* Bcrypt() {
  static const TBcrypt bcrypt;
  return bcrypt.Complete() ? &bcrypt : nullptr;
}

// BCrypt's byte buffers.
inline UCHAR* Bytes(std::string& s) {
  return reinterpret_cast<UCHAR*>(s.data());
}
// BCrypt declares its input buffers non-const as well. Use this overload only for buffers the call
// reads.
inline UCHAR* Bytes(std::string_view s) {
  return reinterpret_cast<UCHAR*>(const_cast<char*>(s.data()));
}

}  // namespace mi::platform
