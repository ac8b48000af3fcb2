/*
 * Opens a file, checks it through its descriptor and maps it whole for reading. A failure travels
 * inside the returned object as a text, and the destructor unmaps what was mapped.
 */
#include "platform/mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace mi::platform {

TMappedFile TMappedFile::Open(const std::string& path) {
  TMappedFile file;
  auto fail = [&](std::string text) {
    file.error_ = std::move(text);
    return std::move(file);
  };
  file.fd_.Reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.fd_.Valid()) {
    return fail("Cannot open " + path + ": " + std::system_category().message(errno));
  }
  // Asked of the open descriptor, not the path, so type and size belong to the file that gets
  // mapped even if the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(file.fd_.Get(), &st) != 0) {
    return fail("Cannot read " + path + ": " + std::system_category().message(errno));
  }
  if (!S_ISREG(st.st_mode)) return fail(path + " is not a regular file");
  file.size_ = static_cast<size_t>(st.st_size);
  if (file.size_ == 0) return file;  // nothing to map; Bytes() is empty
  void* data = ::mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, file.fd_.Get(), 0);
  if (data == MAP_FAILED) {
    file.size_ = 0;
    return fail("Cannot read " + path + ": " + std::system_category().message(errno));
  }
  file.data_ = data;
  return file;
}

// Emptying the source's pointer keeps its destructor from unmapping the bytes the new object now
// holds.
TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      error_(std::move(other.error_)) {}

TMappedFile::~TMappedFile() {
  if (data_) ::munmap(data_, size_);
}

}  // namespace mi::platform
