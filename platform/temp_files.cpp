#include "platform/temp_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace mi::platform {

namespace {

std::string ErrorText(int err) { return std::system_category().message(err); }

std::string TempBase(std::string_view base) {
  if (!base.empty()) return std::string(base);
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && tmpdir[0] == '/') return tmpdir;
  return "/tmp";
}

}  // namespace

TPathResult PrivateTempFolder(std::string_view base) {
  std::string folder = TempBase(base);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folder += (folder == "/" ? "" : "/") + std::string("mi-") + std::to_string(::geteuid());

  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return {{}, "Cannot create the temporary folder " + folder + ": " + ErrorText(errno)};
  }
  // Judge the folder through one descriptor that did not follow a link, so
  // the checks are about the folder we will use.
  TUniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) {
    return {{}, "The temporary folder " + folder + " cannot be used: " + ErrorText(errno)};
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    return {{}, "The temporary folder " + folder + " cannot be used: " + ErrorText(errno)};
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    return {{}, "The temporary folder " + folder + " belongs to another user"};
  }
  if ((st.st_mode & 077) != 0) {
    return {{}, "The temporary folder " + folder + " is open to other users"};
  }
  return {folder, {}};
}

TPathResult CreateUniqueTempFile(const std::string& folder, std::string_view prefix) {
  std::random_device entropy;
  int lastError = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(entropy()));
    std::string path = folder + "/" + std::string(prefix) + hex + ".tmp";
    TUniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Valid()) return {path, {}};
    lastError = errno;
    if (lastError != EEXIST) break;
  }
  return {{}, "Cannot create a temporary file in " + folder + ": " + ErrorText(lastError)};
}

}  // namespace mi::platform
