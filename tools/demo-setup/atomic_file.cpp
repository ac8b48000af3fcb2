/*
 * Builds the complete file under a temporary name, then swaps it in with one rename. Every failure
 * after creation goes through one lambda that removes the temporary file, leaving the target as it
 * was.
 */
#include "tools/demo-setup/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mi::tools {
namespace {

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() { Close(); }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return fd_; }
  int Close() {
    // Marking the descriptor closed keeps the destructor from closing it again.
    int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

std::string Failure(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                mode_t mode) {
  std::string temp = path.string() + ".XXXXXX";
  TFileDescriptor file(mkstemp(temp.data()));
  if (file.Get() < 0) return Failure("cannot create", temp);
  auto failed = [&](const char* what) {
    // The text is made first because unlink may overwrite errno.
    std::string error = Failure(what, temp);
    ::unlink(temp.c_str());
    return error;
  };
  // A write may take only part: if 4096 of 10000 bytes go out, the next round offers the remaining
  // 5904.
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed("cannot write");
    done += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file for its owner only, and fchmod isn't subject to the umask.
  if (::fchmod(file.Get(), mode) != 0) return failed("cannot set the mode of");
  // The data must reach the disk before the rename makes it visible.
  if (::fsync(file.Get()) != 0) return failed("cannot flush");
  if (file.Close() != 0) return failed("cannot close");
  if (std::rename(temp.c_str(), path.c_str()) != 0) return failed("cannot rename");
  return "";
}

}  // namespace mi::tools
