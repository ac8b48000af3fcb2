#include "platform/installer_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/unique_fd.h"
#include "platform/temp_files.h"

namespace mi::platform {

namespace {

// Held open, and locked, until the process ends.
int g_lockFd = -1;

// The user's lock file, made when missing; none when it is not a regular
// file of the user (another user may have made the name first in /tmp).
TUniqueFd OpenLockFile() {
  const auto bases = TempFolderBases();
  if (bases.empty())
    return TUniqueFd(-1);
  const std::string path = bases.front() + "/mi-installer-" + std::to_string(::geteuid()) + ".lock";
  TUniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  struct stat st {};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid())
    return TUniqueFd(-1);
  return fd;
}

}  // namespace

bool TakeInstallerLock() {
  TUniqueFd fd = OpenLockFile();
  if (!fd.Valid())
    return true;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
    return errno != EWOULDBLOCK;
  // The window of an installer that has ended is no one's.
  if (::ftruncate(fd.Get(), 0) != 0) {
    // Only the bringing forward reads it, and it checks what it reads.
  }
  g_lockFd = fd.Release();
  return true;
}

void NameInstallerWindow(unsigned long windowId) {
  if (g_lockFd < 0)
    return;
  const std::string text = std::to_string(windowId);
  if (::pwrite(g_lockFd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    // A second installer then ends without bringing this one forward.
  }
}

std::optional<unsigned long> RunningInstallerWindow() {
  TUniqueFd fd = OpenLockFile();
  if (!fd.Valid())
    return std::nullopt;
  char text[32] = {};
  const ssize_t read = ::pread(fd.Get(), text, sizeof text - 1, 0);
  if (read <= 0)
    return std::nullopt;
  char* end = nullptr;
  const unsigned long id = std::strtoul(text, &end, 10);
  if (end == text || id == 0)
    return std::nullopt;
  return id;
}

}  // namespace mi::platform
