#include "platform/temp_files.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <vector>

#include "platform/win32/private_access.h"
#include "platform/win32/random_hex.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

namespace {

constexpr char kFolderPrefix[] = "mi-";
constexpr std::size_t kFolderDigits = 12;
constexpr char kLockName[] = "lock";

// The folder's lock, taken: the file held open unshared, gone once closed
// (or once its process ends). existing: take it also when it is there
// already, as a cleaner does.
TUniqueHandle TakeLock(const std::string& folder, bool existing) {
  return TUniqueHandle(::CreateFileW(Widen(folder + "\\" + kLockName).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, existing ? OPEN_ALWAYS : CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

// Removes the files in a folder (an installer puts nothing else there) but
// the lock; true when none is left.
bool RemoveFilesBesideLock(const std::string& folder) {
  bool removedAll = true;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(Widen(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = Narrow(found.cFileName);
    if (name != kLockName && !::DeleteFileW(Widen(folder + "\\" + name).c_str())) removedAll = false;
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return removedAll;
}

// Removes the files in a folder whose lock the caller holds, the lock, then
// the folder itself. Best effort: a file still held stays, and so does the
// folder. patient: a setup that has just ended may hold its file and the
// folder (its current one) a little longer, as an antivirus scanner may (a
// setup started through the consent prompt holds its folder some 200 ms
// past its end under wine, seconds on a busy machine): the removal is tried
// again for a while.
void RemoveFolderHoldingLock(const std::string& folder, TUniqueHandle lock, bool patient) {
  constexpr ULONGLONG kPatienceMs = 5000;
  constexpr DWORD kRetryMs = 50;
  const ULONGLONG giveUpAt = ::GetTickCount64() + (patient ? kPatienceMs : 0);
  const auto again = [&] {
    if (::GetTickCount64() >= giveUpAt) return false;
    ::Sleep(kRetryMs);
    return true;
  };
  while (!RemoveFilesBesideLock(folder)) {
    if (!again()) break;
  }
  // The lock goes either way: what stays is for the next installer's cleaner.
  lock.Reset();
  while (!::RemoveDirectoryW(Widen(folder).c_str())) {
    if (!again()) return;
  }
}

// "mi-" and 12 hex digits: a folder this code made, never another
// program's that happens to share the prefix.
bool IsInstallerFolderName(const std::string& name) {
  const std::size_t prefix = sizeof kFolderPrefix - 1;
  if (name.size() != prefix + kFolderDigits || name.compare(0, prefix, kFolderPrefix) != 0) return false;
  for (std::size_t i = prefix; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> TempFolderBases() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return {};
  std::string base = Narrow({buffer, length});
  while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return {base};
}

TResult<TLockedFolder> CreateLockedFolder(const std::vector<std::string>& bases) {
  TPrivateAccess access;
  if (auto made = access.Make(); !made) return made.Error();
  std::string reasons;
  auto note = [&](const TError& error) { reasons += (reasons.empty() ? "" : "; ") + error.text; };
  for (const auto& base : bases) {
    // A name someone has taken, or a cleaner that takes a fresh folder's
    // lock first, asks for another name.
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::string path = base + "\\" + kFolderPrefix + RandomHex(kFolderDigits);
      if (!::CreateDirectoryW(Widen(path).c_str(), access.Attributes())) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS) continue;
        note(Win32Error("cannot create a folder in " + base, error));
        break;
      }
      TUniqueHandle lock = TakeLock(path, false);
      if (!lock.Valid()) {
        note(LastWin32Error("cannot lock " + path));
        continue;
      }
      return TLockedFolder{path, std::move(lock)};
    }
  }
  return TError{"No private temporary folder can be had (" + reasons + ")"};
}

void RemoveStaleFolders(const std::string& base) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(Widen(base + "\\" + kFolderPrefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const DWORD attributes = found.dwFileAttributes;
    const std::string name = Narrow(found.cFileName);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !IsInstallerFolderName(name))
      continue;
    const std::string folder = base + "\\" + name;
    // Held: its installer still runs.
    TUniqueHandle lock = TakeLock(folder, true);
    if (lock.Valid()) RemoveFolderHoldingLock(folder, std::move(lock), false);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

void RemoveLockedFolder(TLockedFolder folder) {
  RemoveFolderHoldingLock(folder.path, std::move(folder.lock), true);
}

TResult<std::string> CreateUniqueTempFile(const std::string& folder, std::string_view prefix) {
  DWORD lastError = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = folder + "\\" + std::string(prefix) + RandomHex(8) + ".tmp";
    TUniqueHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Valid()) return path;
    lastError = ::GetLastError();
    if (lastError != ERROR_FILE_EXISTS && lastError != ERROR_ALREADY_EXISTS) break;
  }
  return Win32Error("Cannot create a temporary file in " + folder, lastError);
}

}  // namespace mi::platform
