/*
 * Puts a block into the file with POSIX write and reports it to Written only once every byte is
 * in, so a block that fails midway is not reported.
 */
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "net/output_sink.h"

namespace mi::net {

void TFileSink::WriteThrough(const char* data, std::size_t size) {
  const char* const start = data;
  const std::size_t all = size;
  while (size > 0) {
    const ssize_t written = ::write(file_, data, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      Refuse(std::string("The file could not be written: ") + std::strerror(errno));
    }
    // write may take less than asked: 100 of 300 bytes leaves 200 for the next turn.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  Written(start, all);
}

}  // namespace mi::net
