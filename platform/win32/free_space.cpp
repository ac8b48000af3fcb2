#include "platform/free_space.h"

#include "platform/win32/windows_api.h"

#include <string>

namespace mi::platform {

std::optional<std::uint64_t> FreeSpaceOf(TNativeHandle file) {
  // The file's path, then the root of the volume it is on: the free-space
  // query takes a folder, not a handle.
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
  }
  if (length == 0 || length >= path.size()) return std::nullopt;
  path.resize(length);
  std::wstring volume(path.size() + 1, L'\0');
  if (!GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return std::nullopt;
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(volume.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

}  // namespace mi::platform
