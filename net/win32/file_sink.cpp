#include "net/output_sink.h"

#include "platform/win32/windows_api.h"

#include <algorithm>
#include <string>

#include "platform/win32_error.h"

namespace mi::net {

namespace {

// The folder of an open file, for the free-space query; "" when unknown.
std::wstring FolderOf(HANDLE file) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0);
  }
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

void TFileSink::Expect(std::int64_t length) {
  const std::wstring folder = FolderOf(file_);
  ULARGE_INTEGER available{};
  // Unknown: the writes will tell.
  if (folder.empty() || !::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return;
  if (static_cast<std::uint64_t>(length) <= available.QuadPart) return;
  Refuse("There is not enough free disk space for the download: " + std::to_string(length) +
         " bytes are needed, " + std::to_string(available.QuadPart) + " are free");
}

void TFileSink::WriteThrough(const char* data, std::size_t size) {
  const char* const start = data;
  const std::size_t all = size;
  while (size > 0) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file_, data, part, &written, nullptr))
      Refuse(mi::platform::Win32Error("The file could not be written", ::GetLastError()).text);
    data += written;
    size -= written;
  }
  Written(start, all);
}

}  // namespace mi::net
