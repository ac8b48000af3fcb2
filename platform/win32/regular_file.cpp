/*
 * Opens a path for reading and refuses folders and links, judging the opened handle rather than
 * the path, so the answer is about the very file returned.
 */
#include "platform/win32/regular_file.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

TResult<TUniqueHandle> OpenRegularFileForReading(const std::string& path) {
  // Sharing reading only keeps others from writing or deleting the file while the handle is open.
  // The flags open a link itself, not its target, and let a folder open so the attribute check can
  // refuse it.
  TUniqueHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return LastWin32Error("Cannot open " + path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.Get(), &info)) return LastWin32Error("Cannot read " + path);
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return TError{path + " is not a regular file"};
  return file;
}

}  // namespace mi::platform
