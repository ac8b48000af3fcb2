#include "net/download_target.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mi::net {

namespace {

mi::platform::TResult<mi::platform::TUniqueFd> CreateTargetFile(const std::string& path) {
  mi::platform::TUniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
  if (!fd.Valid())
    return mi::platform::ErrnoError("The file " + path + " could not be created", errno);
  return fd;
}

}  // namespace

mi::platform::TResult<TFileSink*> TFileTarget::Restart() {
  Close();
  // A link left there is removed, not followed. When removing fails,
  // creating fails below and says why.
  ::unlink(path_.c_str());
  auto file = CreateTargetFile(path_);
  if (!file)
    return file.Error();
  file_ = std::move(*file);
  return &sink_.emplace(file_.Get());
}

void TFileTarget::Discard() {
  Close();
  ::unlink(path_.c_str());
}

}  // namespace mi::net
