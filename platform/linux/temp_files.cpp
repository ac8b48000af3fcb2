/*
 * Makes, locks and removes private temporary folders, and creates uniquely named files. A folder
 * belongs to a running installer for as long as its descriptor holds an exclusive flock. The stale
 * sweep tries the same lock without waiting and removes only the folders where it gets it. The
 * kernel drops the lock when a process dies, so folders left by a crash can be swept later.
 */
#include "platform/temp_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mi::platform {

namespace {

std::string FolderPrefix() {
  return "mi-" + std::to_string(::geteuid()) + "-";
}

// Mode 0700 passes; 0750 fails, since 0750 & 077 leaves 050.
bool IsPrivateFolderOfOurs(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string WithoutTrailingSlashes(std::string path) {
  // The size test keeps a lone "/" from becoming empty.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// Removes the regular files and links in a folder (an installer puts nothing
// else there), then the folder itself.
void RemoveFolderAt(int parentFd, const std::string& name, int folderFd) {
  // closedir closes the descriptor it reads from, so it gets a duplicate and folderFd stays open
  // for the unlinkat calls.
  int listFd = ::dup(folderFd);
  if (DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr) {
    while (dirent* entry = ::readdir(dir)) {
      // This also passes over "." and "..". A folder that holds a subfolder stays, because the
      // final removal needs it empty.
      if (entry->d_type == DT_DIR)
        continue;
      ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
  } else if (listFd >= 0) {
    ::close(listFd);
  }
  ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

std::vector<std::string> TempFolderBases() {
  std::vector<std::string> bases;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  // lstat does not follow a link, so a link in place of the runtime folder fails the directory
  // test.
  if (runtime && runtime[0] == '/' && ::lstat(runtime, &st) == 0 && IsPrivateFolderOfOurs(st)) {
    bases.push_back(WithoutTrailingSlashes(runtime));
  }
  const char* tmpdir = std::getenv("TMPDIR");
  bases.push_back(tmpdir && tmpdir[0] == '/' ? WithoutTrailingSlashes(tmpdir) : "/tmp");
  return bases;
}

TResult<TLockedFolder> CreateLockedFolder(const std::vector<std::string>& bases) {
  std::string reasons;
  for (const auto& base : bases) {
    // A cleaner may take a fresh folder before we lock it; it is then gone
    // (no links left) and we make another.
    for (int attempt = 0; attempt < 5; ++attempt) {
      std::string pattern = (base == "/" ? "" : base) + "/" + FolderPrefix() + "XXXXXX";
      // mkdtemp makes the folder with mode 0700 and writes the chosen name over the X's in
      // pattern.
      if (!::mkdtemp(pattern.data())) {
        reasons += (reasons.empty() ? "" : "; ") +
                   ErrnoError("cannot create a folder in " + base, errno).text;
        // Another attempt here would hardly fare better, so this goes on to the next base.
        break;
      }
      TUniqueFd lock(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      struct stat st {};
      if (!lock.Valid() || ::flock(lock.Get(), LOCK_EX) != 0 || ::fstat(lock.Get(), &st) != 0) {
        reasons += (reasons.empty() ? "" : "; ") + ErrnoError("cannot use " + pattern, errno).text;
        ::rmdir(pattern.c_str());
        break;
      }
      if (st.st_nlink == 0)
        continue;
      // The lock travels with the path: once the caller closes it, a sweep may take the folder.
      return TLockedFolder{pattern, std::move(lock)};
    }
  }
  return TError{"No private temporary folder can be had (" + reasons + ")"};
}

void RemoveStaleFolders(const std::string& base) {
  TUniqueFd baseFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!baseFd.Valid())
    return;
  int listFd = ::dup(baseFd.Get());
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!dir) {
    if (listFd >= 0)
      ::close(listFd);
    return;
  }
  const std::string prefix = FolderPrefix();
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0)
      continue;
    TUniqueFd folder(
        ::openat(baseFd.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder.Valid() || ::fstat(folder.Get(), &st) != 0 || !IsPrivateFolderOfOurs(st))
      continue;
    // Held: its installer still runs.
    if (::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    // Done with the lock held, so a creator waiting for it in CreateLockedFolder then finds no
    // links left and tries again.
    RemoveFolderAt(baseFd.Get(), name, folder.Get());
  }
  ::closedir(dir);
}

// Taken by value, so the lock is held until the folder is gone and released on return.
void RemoveLockedFolder(TLockedFolder folder) {
  const std::string& path = folder.path;
  const auto slash = path.rfind('/');
  TUniqueFd parent(
      ::open(slash == 0 ? "/" : path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.Valid())
    RemoveFolderAt(parent.Get(), path.substr(slash + 1), folder.lock.Get());
}

TResult<std::string> CreateUniqueTempFile(const std::string& folder, std::string_view prefix) {
  std::random_device entropy;
  int lastError = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char hex[9];
    // Padding gives eight digits, which with the final NUL fill hex: 0x1A2B becomes 00001A2B.
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(entropy()));
    std::string path = folder + "/" + std::string(prefix) + hex + ".tmp";
    // O_EXCL makes the name check and the creation one step. The empty file stays after the
    // descriptor closes, and the caller has to remove it.
    TUniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Valid())
      return path;
    lastError = errno;
    // Only a name already taken is worth another random number.
    if (lastError != EEXIST)
      break;
  }
  return ErrnoError("Cannot create a temporary file in " + folder, lastError);
}

}  // namespace mi::platform
