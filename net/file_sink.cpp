#include "net/output_sink.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mi::net {

void TFileSink::Expect(std::int64_t length) {
  struct statvfs fs{};
  if (::fstatvfs(file_, &fs) != 0) return;  // unknown: the writes will tell
  // Blocks open to unprivileged users times the fragment size: 1000 blocks of 4096 bytes hold
  // 4096000, so a length of 5000000 is refused.
  const auto available = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
  if (static_cast<std::uint64_t>(length) <= available) return;
  Refuse("There is not enough free disk space for the download: " + std::to_string(length) +
         " bytes are needed, " + std::to_string(available) + " are free");
}

void TFileSink::WriteThrough(const char* data, std::size_t size) {
  const char* const start = data;
  const std::size_t all = size;
  while (size > 0) {
    const ssize_t written = ::write(file_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      // Refuse must not return: the lines below would take the -1 for a byte count.
      Refuse(std::string("The file could not be written: ") + std::strerror(errno));
    }
    // A write may be partial: if 6 of 10 bytes went out, the next pass sends the other 4.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  Written(start, all);
}

}  // namespace mi::net
