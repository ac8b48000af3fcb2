// The process's own temporary folder, the same on every system: made once
// through temp_files.h, kept locked until the process ends or removes it.
#include <mutex>
#include <optional>

#include "platform/temp_files.h"

namespace mi::platform {

namespace {

struct TOwnFolder {
  std::mutex mutex;
  // Empty until made; a failure is tried again at the next use.
  std::optional<TLockedFolder> folder;
};

TOwnFolder& Own() {
  static TOwnFolder* own = new TOwnFolder;  // lives until the process ends
  return *own;
}

}  // namespace

TResult<std::string> OwnTempFolder() {
  auto& own = Own();
  std::lock_guard lock(own.mutex);
  if (!own.folder) {
    auto made = CreateLockedFolder(TempFolderBases());
    if (!made) return made.Error();
    own.folder = std::move(made).Value();
  }
  return own.folder->path;
}

void RemoveOwnTempFolder() {
  auto& own = Own();
  std::lock_guard lock(own.mutex);
  if (!own.folder) return;
  RemoveLockedFolder(std::move(*own.folder));
  own.folder.reset();
}

void RemoveStaleTempFolders() {
  for (const auto& base : TempFolderBases()) RemoveStaleFolders(base);
}

}  // namespace mi::platform
