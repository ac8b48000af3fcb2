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
// Windows are read 64 at a time: a read per window costs more than the scan.
constexpr off_t kWindowsPerRead = 64;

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
  // Each read holds the marker's length less one byte after its windows, so
  // a marker that starts in the last of them and runs past its end is seen.
  std::vector<char> buffer(static_cast<size_t>(kWindow * kWindowsPerRead + markerSize - 1));
  for (off_t readStart = fileSize; readStart > 0;) {
    const off_t windowsEnd = readStart;
    readStart = std::max<off_t>(0, windowsEnd - kWindow * kWindowsPerRead);
    const off_t readEnd = std::min(fileSize, windowsEnd + markerSize - 1);
    if (!ReadAt(fd, buffer.data(), static_cast<size_t>(readEnd - readStart), readStart)) return std::nullopt;
    // From the last byte of the windows to the first, at each "@".
    const char* base = buffer.data();
    for (size_t left = static_cast<size_t>(windowsEnd - readStart); left > 0;) {
      const char* p = static_cast<const char*>(::memrchr(base, '@', left));
      if (!p) break;
      left = static_cast<size_t>(p - base);
      const off_t at = readStart + static_cast<off_t>(left);
      if (at + markerSize > readEnd || std::memcmp(p, marker.data(), marker.size()) != 0) continue;
      if (!closing) {
        closing = at;
      } else if (at + markerSize <= *closing) {
        // Markers share their "@" ends; one that overlaps the closing
        // marker cannot open a block.
        return TCobrandingBlockPlace{at, at + markerSize, *closing, *closing + markerSize};
      }
    }
  }
  return std::nullopt;
}

bool FindCobrandingBlock(int fd, std::string& target) {
  const auto place = LocateCobrandingBlock(fd);
  if (!place || place->dataEnd - place->dataStart > kMaxCobrandingBlockBytes) return false;
  target.resize(static_cast<size_t>(place->dataEnd - place->dataStart));
  if (!ReadAt(fd, target.data(), target.size(), place->dataStart)) {
    target.clear();
    return false;
  }
  return true;
}

}  // namespace mi::cobranding
