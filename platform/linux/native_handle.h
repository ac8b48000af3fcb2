#pragma once

#include <sys/types.h>

#include "platform/linux/unique_fd.h"

namespace mi::platform {

using TNativeHandle = int;  // a file descriptor
inline bool IsValidHandle(TNativeHandle handle) {
  return handle >= 0;
}
using TUniqueHandle = TUniqueFd;
// A started child: its process id.
using TChildProcess = pid_t;

}  // namespace mi::platform
