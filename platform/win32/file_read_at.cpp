#include "platform/file_read_at.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/regular_file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

TResult<TUniqueHandle> OpenFileForReading(const std::string& path) { return OpenRegularFileForReading(path); }

// Windows keeps a running program's file from being written or deleted, so
// its path still names its bytes.
TResult<TUniqueHandle> OpenRunningProgramFile() {
  std::vector<wchar_t> path(32768);
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return LastWin32Error("Cannot find the running program");
  return OpenRegularFileForReading(Narrow({path.data(), length}));
}

std::optional<std::int64_t> OpenFileSize(TNativeHandle file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) return std::nullopt;
  return static_cast<std::int64_t>(size.QuadPart);
}

bool ReadFileAt(TNativeHandle file, char* into, std::size_t size, std::int64_t offset) {
  while (size > 0) {
    // The offset travels in the OVERLAPPED record; a synchronous handle's
    // position moves, but nothing here relies on it.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xffffffffu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD read = 0;
    if (!::ReadFile(file, into, chunk, &read, &at) || read == 0) return false;
    into += read;
    size -= read;
    offset += read;
  }
  return true;
}

}  // namespace mi::platform
