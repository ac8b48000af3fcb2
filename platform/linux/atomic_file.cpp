/*
 * Replaces a file in one step: the bytes go to a temporary file beside the target, and a rename
 * then gives it the final name. Readers see the old content or the new, never a part. Once the
 * temporary file exists, each failure goes through one lambda that closes and removes it.
 */
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/unique_fd.h"

namespace mi::platform {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

TStatus WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  const std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec)
      return TError{"Cannot create " + target.parent_path().string() + ": " + ec.message(),
                    ec.value()};
  }
  // In the target's own folder, since a rename cannot cross file systems.
  std::string temp = path + ".XXXXXX";
  TUniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.Valid())
    return ErrnoError("Cannot create " + temp, errno);
  auto fail = [&](int err) {
    fd.Reset();
    ::unlink(temp.c_str());
    return ErrnoError("Cannot write " + path, err);
  };
  // Mode and data must be settled before the rename makes the file visible.
  if (::fchmod(fd.Get(), mode) != 0 || !WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0)
    return fail(errno);
  if (::close(fd.Release()) != 0)
    return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0)
    return fail(errno);
  return {};
}

}  // namespace mi::platform
