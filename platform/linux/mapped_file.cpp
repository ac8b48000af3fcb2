/*
 * Maps a whole regular file read-only. Both ways of opening end in Map, and the object owns the
 * descriptor and the mapping until it is destroyed.
 */
#include "platform/mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

namespace mi::platform {

TResult<TMappedFile> TMappedFile::Open(const std::string& path) {
  // O_NOFOLLOW refuses a path whose last part is a symbolic link; /proc/self/exe is one itself, so
  // OpenRunningProgram goes without the flag.
  return Map(TUniqueFd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)), path);
}

TResult<TMappedFile> TMappedFile::OpenRunningProgram() {
  // The kernel's link to the running image opens it even once its file has
  // been deleted or replaced.
  return Map(TUniqueFd(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC)), "the running program");
}

TResult<TMappedFile> TMappedFile::Map(TUniqueHandle fd, const std::string& path) {
  TMappedFile file;
  file.handle_ = std::move(fd);
  if (!file.handle_.Valid())
    return ErrnoError("Cannot open " + path, errno);
  struct stat st {};
  if (::fstat(file.handle_.Get(), &st) != 0)
    return ErrnoError("Cannot read " + path, errno);
  if (!S_ISREG(st.st_mode))
    return TError{path + " is not a regular file"};
  const auto size = static_cast<size_t>(st.st_size);
  if (size == 0)
    return file;  // nothing to map; Bytes() is empty
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.handle_.Get(), 0);
  if (data == MAP_FAILED)
    return ErrnoError("Cannot read " + path, errno);
  // Stored only once mmap has succeeded: MAP_FAILED is not null, so the destructor would try to
  // unmap it.
  file.data_ = data;
  file.size_ = size;
  return file;
}

// The source is left with a null data_, so its destructor does not unmap what this object now
// owns.
TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : handle_(std::move(other.handle_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

TMappedFile::~TMappedFile() {
  if (data_)
    ::munmap(data_, size_);
}

}  // namespace mi::platform
