#include "platform/sealed_image.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/signature_trailer.h"

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace mi::platform {

namespace {

constexpr int kAllSeals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;

std::string ErrorText(int err) { return std::system_category().message(err); }

// Kernels that default memory files to no-exec need MFD_EXEC; older ones
// refuse the flag and allow exec anyway.
int CreateExecutableMemoryFile() {
  int fd = ::memfd_create("setup", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
  if (fd < 0 && errno == EINVAL) fd = ::memfd_create("setup", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  return fd;
}

// The whole of from into to, in the kernel.
bool CopyAll(int from, int to, off_t size) {
  off_t offset = 0;
  while (offset < size) {
    ssize_t n = ::sendfile(to, from, &offset, static_cast<size_t>(size - offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
  }
  return true;
}

// A read-only view of a descriptor's bytes, unmapped once.
class TReadOnlyMapping {
 public:
  TReadOnlyMapping(int fd, size_t size) : size_(size) {
    if (size_ == 0) return;
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
    if (data != MAP_FAILED) data_ = data;
  }
  ~TReadOnlyMapping() {
    if (data_) ::munmap(data_, size_);
  }
  TReadOnlyMapping(const TReadOnlyMapping&) = delete;
  TReadOnlyMapping& operator=(const TReadOnlyMapping&) = delete;

  bool Ok() const { return data_ != nullptr || size_ == 0; }
  std::string_view Bytes() const { return {static_cast<const char*>(data_), data_ ? size_ : 0}; }

 private:
  void* data_ = nullptr;
  size_t size_;
};

}  // namespace

TSealedImage TSealedImage::Load(const std::string& path) {
  TSealedImage image;
  TUniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (!file.Valid() || ::fstat(file.Get(), &st) != 0) {
    image.error_ = "Cannot open " + path + ": " + ErrorText(errno);
    return image;
  }
  if (!S_ISREG(st.st_mode)) {
    image.error_ = path + " is not a regular file";
    return image;
  }
  image.fd_.Reset(CreateExecutableMemoryFile());
  if (!image.fd_.Valid()) {
    image.error_ = "Cannot make a memory file for the setup: " + ErrorText(errno);
    return image;
  }
  if (!CopyAll(file.Get(), image.fd_.Get(), st.st_size)) {
    image.error_ = "Cannot copy " + path + " into memory: " + ErrorText(errno);
    image.fd_.Reset();
    return image;
  }
  // Shrinking stays allowed until the check has found the signed content.
  if (::fcntl(image.fd_.Get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW) != 0) {
    image.error_ = "Cannot seal the setup in memory: " + ErrorText(errno);
    image.fd_.Reset();
    return image;
  }
  char head[2] = {};
  image.script_ = ::pread(image.fd_.Get(), head, 2, 0) == 2 && head[0] == '#' && head[1] == '!';
  return image;
}

TSignatureVerdict TSealedImage::VerifyAndKeepSignedContent(const TSignaturePolicy& policy) {
  if (!error_.empty()) return {false, error_};
  if (verified_) return {true, {}};
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) return {false, "Cannot read the setup in memory: " + ErrorText(errno)};
  size_t contentSize = 0;
  {
    TReadOnlyMapping bytes(fd_.Get(), static_cast<size_t>(st.st_size));
    if (!bytes.Ok()) return {false, "Cannot read the setup in memory: " + ErrorText(errno)};
    TSignatureVerdict verdict = VerifySignedImage(bytes.Bytes(), policy);
    if (!verdict.valid) return verdict;
    contentSize = FindAppendedSignature(bytes.Bytes()).content.size();
  }
  if (::ftruncate(fd_.Get(), static_cast<off_t>(contentSize)) != 0 ||
      ::fcntl(fd_.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
    return {false, "Cannot seal the setup in memory: " + ErrorText(errno)};
  }
  // Holders of the descriptor could have cut it shorter before the last seal.
  if (::fstat(fd_.Get(), &st) != 0 || static_cast<size_t>(st.st_size) != contentSize ||
      (::fcntl(fd_.Get(), F_GET_SEALS) & kAllSeals) != kAllSeals) {
    return {false, "The setup changed in memory while it was checked"};
  }
  verified_ = true;
  return {true, {}};
}

}  // namespace mi::platform
