#include "cobranding/cobranding_block.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace mi::cobranding {

namespace {

constexpr off_t kWindow = 1024;

// Reads exactly size bytes at offset; false on a short read or an error.
bool ReadAt(int fd, char* into, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, into, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

std::string_view CobrandingMarker() {
  // Joined at run time so that the program's own file never holds the
  // marker and the scan of an unbranded file finds nothing.
  static const std::string marker = std::string("@Cobranding") + "CheckPoint@";
  return marker;
}

std::optional<TCobrandingBlockPlace> LocateCobrandingBlock(int fd) {
  const std::string_view marker = CobrandingMarker();
  const off_t markerSize = static_cast<off_t>(marker.size());
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  const off_t fileSize = st.st_size;

  std::optional<off_t> closing;
  // Each window is read with the marker's length less one byte after it, so a
  // marker that starts in the window and runs past its end is still seen.
  std::vector<char> buffer(static_cast<size_t>(kWindow + markerSize - 1));
  for (off_t windowEnd = fileSize; windowEnd > 0;) {
    const off_t windowStart = std::max<off_t>(0, windowEnd - kWindow);
    const off_t readEnd = std::min(fileSize, windowEnd + markerSize - 1);
    if (!ReadAt(fd, buffer.data(), static_cast<size_t>(readEnd - windowStart), windowStart)) return std::nullopt;
    for (off_t at = windowEnd - 1; at >= windowStart; --at) {
      const char* p = buffer.data() + (at - windowStart);
      if (*p != '@' || at + markerSize > readEnd) continue;
      if (std::memcmp(p, marker.data(), marker.size()) != 0) continue;
      if (!closing) {
        closing = at;
      } else if (at + markerSize <= *closing) {
        // Markers share their "@" ends; one that overlaps the closing
        // marker cannot open a block.
        return TCobrandingBlockPlace{at, at + markerSize, *closing, *closing + markerSize};
      }
    }
    windowEnd = windowStart;
  }
  return std::nullopt;
}

bool FindCobrandingBlock(int fd, std::string& target) {
  const auto place = LocateCobrandingBlock(fd);
  if (!place) return false;
  target.resize(static_cast<size_t>(place->dataEnd - place->dataStart));
  if (!ReadAt(fd, target.data(), target.size(), place->dataStart)) {
    target.clear();
    return false;
  }
  return true;
}

}  // namespace mi::cobranding
