/*
 * Supplies TUniqueHandle's close, keeping windows.h out of the header it uses.
 */
#include "platform/native_handle.h"

#include <windows.h>

namespace mi::platform {

void CloseNativeHandle(TNativeHandle handle) {
  if (IsValidHandle(handle)) ::CloseHandle(handle);
}

}  // namespace mi::platform
