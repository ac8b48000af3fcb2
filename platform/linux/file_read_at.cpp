/*
 * Opens files read-only and reads them at offsets the caller gives, so the descriptor's own
 * position is neither used nor moved.
 */
#include "platform/file_read_at.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mi::platform {

TResult<TUniqueHandle> OpenFileForReading(const std::string& path) {
  TUniqueHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid())
    return ErrnoError("Cannot open " + path, errno);
  return file;
}

// The kernel's link opens the running image even once its file has been
// deleted or replaced.
TResult<TUniqueHandle> OpenRunningProgramFile() {
  return OpenFileForReading("/proc/self/exe");
}

std::optional<std::int64_t> OpenFileSize(TNativeHandle file) {
  struct stat st {};
  if (::fstat(file, &st) != 0)
    return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

// pread may give fewer bytes than asked, so the loop goes on from where it stopped: asked for 10
// at offset 0 and given 4, it asks for 6 at offset 4. A file that ends too early gives false, with
// into partly filled.
bool ReadFileAt(TNativeHandle file, char* into, std::size_t size, std::int64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pread(file, into, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    into += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace mi::platform
