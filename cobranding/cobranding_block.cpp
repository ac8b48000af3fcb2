#include "cobranding/cobranding_block.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/file_read_at.h"

namespace mi::cobranding {

namespace {

constexpr std::int64_t kWindow = 1024;
// Windows are read 64 at a time: a read per window costs more than the scan.
constexpr std::int64_t kWindowsPerRead = 64;

}  // namespace

std::string_view CobrandingMarker() {
  // Joined at run time so that the program's own file never holds the
  // marker and the scan of an unbranded file finds nothing.
  static const std::string marker = std::string("@Cobranding") + "CheckPoint@";
  return marker;
}

std::optional<TCobrandingBlockPlace> LocateCobrandingBlock(platform::TNativeHandle file) {
  const std::string_view marker = CobrandingMarker();
  const std::int64_t markerSize = static_cast<std::int64_t>(marker.size());
  const auto size = platform::OpenFileSize(file);
  if (!size) return std::nullopt;
  const std::int64_t fileSize = *size;

  std::optional<std::int64_t> closing;
  // Each read holds the marker's length less one byte after its windows, so
  // a marker that starts in the last of them and runs past its end is seen.
  std::vector<char> buffer(static_cast<size_t>(kWindow * kWindowsPerRead + markerSize - 1));
  for (std::int64_t readStart = fileSize; readStart > 0;) {
    const std::int64_t windowsEnd = readStart;
    readStart = std::max<std::int64_t>(0, windowsEnd - kWindow * kWindowsPerRead);
    const std::int64_t readEnd = std::min(fileSize, windowsEnd + markerSize - 1);
    if (!platform::ReadFileAt(file, buffer.data(), static_cast<size_t>(readEnd - readStart), readStart)) return std::nullopt;
    // From the last byte of the windows to the first, at each "@".
    const char* base = buffer.data();
    for (size_t left = static_cast<size_t>(windowsEnd - readStart); left > 0;) {
      const size_t found = std::string_view(base, left).rfind('@');
      if (found == std::string_view::npos) break;
      left = found;
      const char* p = base + found;
      const std::int64_t at = readStart + static_cast<std::int64_t>(left);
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

bool FindCobrandingBlock(platform::TNativeHandle file, std::string& target) {
  const auto place = LocateCobrandingBlock(file);
  if (!place || place->dataEnd - place->dataStart > kMaxCobrandingBlockBytes) return false;
  target.resize(static_cast<size_t>(place->dataEnd - place->dataStart));
  if (!platform::ReadFileAt(file, target.data(), target.size(), place->dataStart)) {
    target.clear();
    return false;
  }
  return true;
}

}  // namespace mi::cobranding
