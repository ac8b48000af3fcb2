#include "net/output_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/free_space.h"

namespace mi::net {

void TFdSink::Write(const char* data, std::size_t size) {
  if (block_.size() + size > kBlockSize) Flush();
  if (size >= kBlockSize)
    WriteThrough(data, size);
  else
    block_.append(data, size);
}

void TFdSink::Expect(std::int64_t length) {
  const auto available = platform::FreeSpaceOf(fd_);
  if (!available) return;  // unknown: the writes will tell
  if (static_cast<std::uint64_t>(length) <= *available) return;
  Refuse("There is not enough free disk space for the download: " + std::to_string(length) +
         " bytes are needed, " + std::to_string(*available) + " are free");
}

void TFdSink::Refuse(const std::string& why) {
  failed_ = true;
  throw EWriteError(why);
}

void TFdSink::Flush() {
  if (block_.empty()) return;
  WriteThrough(block_.data(), block_.size());
  block_.clear();
}

void TFdSink::WriteThrough(const char* data, std::size_t size) {
  const char* const start = data;
  const std::size_t all = size;
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Refuse(std::string("The file could not be written: ") + std::strerror(errno));
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  Written(start, all);
}

}  // namespace mi::net
