/*
 * Gives the bytes unprivileged users may still take: 1000 free fragments of 4096 give 4096000.
 */
#include "platform/free_space.h"

#include <sys/statvfs.h>

namespace mi::platform {

std::optional<std::uint64_t> FreeSpaceOf(TNativeHandle file) {
  struct statvfs fs {};
  if (::fstatvfs(file, &fs) != 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace mi::platform
