/*
 * Keeps a setup in an anonymous memory file, so that the bytes checked are the bytes used later.
 * The image is created empty and filled, either by copying a file or by another writer, then
 * sealed against writing and growing. Only then is the signature checked over a read-only mapping.
 * On success the appended signature is cut off and the remaining seals are set, which fixes the
 * content for good.
 */
#include "platform/sealed_image.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/code_signature.h"
#include "platform/linux/openssl_library.h"
#include "platform/signature_trailer.h"

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

namespace mi::platform {

namespace {

constexpr int kAllSeals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;

// Kernels that default memory files to no-exec need MFD_EXEC; older ones
// refuse the flag and allow exec anyway.
int CreateExecutableMemoryFile() {
  int fd = ::memfd_create("setup", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
  // EINVAL is how an older kernel refuses an unknown flag; other errors go back to the caller in
  // errno.
  if (fd < 0 && errno == EINVAL)
    fd = ::memfd_create("setup", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  return fd;
}

// The whole of from into to, in the kernel.
bool CopyAll(int from, int to, off_t size) {
  off_t offset = 0;
  while (offset < size) {
    // The call may copy less than asked; it advances offset itself, so the next round goes on from
    // there.
    ssize_t n = ::sendfile(to, from, &offset, static_cast<size_t>(size - offset));
    if (n < 0 && errno == EINTR)
      continue;
    // Zero means the source ended before size bytes, so a file that shrank is a failure and not a
    // short copy.
    if (n <= 0)
      return false;
  }
  return true;
}

// A read-only view of a descriptor's bytes, unmapped once.
class TReadOnlyMapping {
 public:
  TReadOnlyMapping(int fd, size_t size) : size_(size) {
    // mmap refuses a length of zero, so an empty file stays unmapped; Ok() still accepts it and
    // Bytes() is empty.
    if (size_ == 0)
      return;
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
    if (data != MAP_FAILED)
      data_ = data;
  }
  ~TReadOnlyMapping() {
    if (data_)
      ::munmap(data_, size_);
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

TResult<TSealedImage> TSealedImage::CreateEmpty() {
  // (Windows' check hashes the file again when its stream could not.)
  if (const auto& opened = OpenOpenSsl(); !opened)
    return opened.Error();
  TSealedImage image;
  image.handle_.Reset(CreateExecutableMemoryFile());
  if (!image.handle_.Valid())
    return ErrnoError("Cannot make a memory file for the setup", errno);
  return image;
}

TResult<TSealedImage> TSealedImage::Load(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO until the type check below can reject it.
  TUniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (!file.Valid() || ::fstat(file.Get(), &st) != 0)
    return ErrnoError("Cannot open " + path, errno);
  if (!S_ISREG(st.st_mode))
    return TError{path + " is not a regular file"};
  auto image = CreateEmpty();
  if (!image)
    return image;
  if (!CopyAll(file.Get(), image->handle_.Get(), st.st_size)) {
    return ErrnoError("Cannot copy " + path + " into memory", errno);
  }
  if (auto sealed = image->SealWritten(); !sealed)
    return sealed.Error();
  return image;
}

TStatus TSealedImage::SealWritten() {
  // Shrinking stays allowed until the check has found the signed content.
  if (::fcntl(handle_.Get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW) != 0) {
    return ErrnoError("Cannot seal the setup in memory", errno);
  }
  char head[2] = {};
  // A file shorter than two bytes is no script, as the read must give both.
  script_ = ::pread(handle_.Get(), head, 2, 0) == 2 && head[0] == '#' && head[1] == '!';
  return {};
}

TStatus TSealedImage::VerifyAndKeepSignedContent(const TSignaturePolicy& policy,
                                                 const TStreamedDigest* streamed) {
  // A second check would fail, because the first one cut the signature off.
  if (verified_)
    return {};
  struct stat st {};
  if (::fstat(handle_.Get(), &st) != 0)
    return ErrnoError("Cannot read the setup in memory", errno);
  size_t contentSize = 0;
  {
    // The mapping lives only in this block: touching its pages past the new end after the cut
    // would raise SIGBUS. Only the size is carried out.
    TReadOnlyMapping bytes(handle_.Get(), static_cast<size_t>(st.st_size));
    if (!bytes.Ok())
      return ErrnoError("Cannot read the setup in memory", errno);
    const TStatus verdict = streamed ? VerifySignedImage(bytes.Bytes(), policy, *streamed)
                                     : VerifySignedImage(bytes.Bytes(), policy);
    if (!verdict)
      return verdict;
    contentSize = FindAppendedSignature(bytes.Bytes())->content.size();
  }
  // The cut must come before F_SEAL_SHRINK, which would forbid it. With 1000 content bytes and 200
  // of signature, 1200 becomes 1000.
  if (::ftruncate(handle_.Get(), static_cast<off_t>(contentSize)) != 0 ||
      ::fcntl(handle_.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
    return ErrnoError("Cannot seal the setup in memory", errno);
  }
  // Holders of the descriptor could have cut it shorter before the last seal.
  if (::fstat(handle_.Get(), &st) != 0 || static_cast<size_t>(st.st_size) != contentSize ||
      (::fcntl(handle_.Get(), F_GET_SEALS) & kAllSeals) != kAllSeals) {
    return TError{"The setup changed in memory while it was checked"};
  }
  // Set last, so an image that failed any step above never counts as verified.
  verified_ = true;
  return {};
}

}  // namespace mi::platform
