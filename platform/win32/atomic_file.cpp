/*
 * Replaces a file's content so that a failure part way leaves the old file as it was. The bytes go
 * to a new file with a random name beside the target and are flushed to disk, then one move puts
 * that file over the target. Once the temporary file exists, a failed step deletes it and returns
 * the error.
 */
#include "platform/atomic_file.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "platform/native_handle.h"
#include "platform/win32/random_hex.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // WriteFile counts in a 32-bit DWORD, so the data goes in parts of at most 1 GiB: 2.5 GiB
    // takes at least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

// mode: Windows files have none; the new file takes its folder's access list.
TStatus WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t) {
  const std::filesystem::path target(Widen(path));
  std::error_code ec;
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return TError{"Cannot create " + Narrow(target.parent_path().native()) + ": " + ec.message(), ec.value()};
  }
  const std::string temp = path + "." + RandomHex(8) + ".tmp";
  TUniqueHandle file(::CreateFileW(Widen(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
  if (!file.Valid()) return LastWin32Error("Cannot create " + temp);
  auto fail = [&](DWORD error) {
    // The file was opened without sharing, so it cannot be deleted while this handle is open. The
    // error comes in as an argument, read before this cleanup can change it.
    file.Reset();
    ::DeleteFileW(Widen(temp).c_str());
    return TStatus(Win32Error("Cannot write " + path, error));
  };
  if (!WriteAll(file.Get(), bytes) || !::FlushFileBuffers(file.Get())) return fail(::GetLastError());
  // The unshared handle would block the move as well.
  file.Reset();
  if (!::MoveFileExW(Widen(temp).c_str(), Widen(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(::GetLastError());
  return {};
}

}  // namespace mi::platform
