/*
 * Opens a file, or the running program's own, and exposes its bytes as a read-only view of the
 * whole file. Both ways in pass an open handle to Map, which measures the file and maps it. The
 * object then owns the handle and the view together.
 */
#include "platform/mapped_file.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <utility>

#include "platform/file_read_at.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

TResult<TMappedFile> TMappedFile::Open(const std::string& path) {
  auto file = OpenRegularFileForReading(path);
  if (!file) return file.Error();
  return Map(std::move(*file), path);
}

TResult<TMappedFile> TMappedFile::OpenRunningProgram() {
  auto file = OpenRunningProgramFile();
  if (!file) return file.Error();
  return Map(std::move(*file), "the running program");
}

// path only words the errors. The handle stays in the object, so its read-only sharing lasts as
// long as the view.
TResult<TMappedFile> TMappedFile::Map(TUniqueHandle file, const std::string& path) {
  TMappedFile mapped;
  mapped.handle_ = std::move(file);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(mapped.handle_.Get(), &size)) return LastWin32Error("Cannot read " + path);
  // CreateFileMappingW refuses a zero-length file, so an empty one must succeed before reaching
  // it.
  if (size.QuadPart == 0) return mapped;  // nothing to map; Bytes() is empty
  // The view keeps the mapping alive; its handle is not needed after.
  TUniqueHandle mapping(::CreateFileMappingW(mapped.handle_.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.Valid()) return LastWin32Error("Cannot read " + path);
  void* data = ::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0);
  if (!data) return LastWin32Error("Cannot read " + path);
  mapped.data_ = data;
  mapped.size_ = static_cast<size_t>(size.QuadPart);
  return mapped;
}

TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : handle_(std::move(other.handle_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

// Runs before the members are destroyed, so the view goes first; a moved-from object holds null
// and unmaps nothing.
TMappedFile::~TMappedFile() {
  if (data_) ::UnmapViewOfFile(data_);
}

}  // namespace mi::platform
