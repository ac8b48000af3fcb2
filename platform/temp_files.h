#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/native_handle.h"
#include "platform/result.h"

namespace mi::platform {

// Where the installers' own folders may go, best first: the user's runtime
// folder ($XDG_RUNTIME_DIR) when it is a private folder of this user, then
// $TMPDIR (when absolute) or /tmp. On Windows: the user's temporary folder.
std::vector<std::string> TempFolderBases();

// A folder of one installer: made fresh by mkdtemp below a base as
// "mi-<uid>-XXXXXX" (mode 0700, so nobody can have made it first) and locked
// for as long as the lock descriptor stays open, which tells other installers
// that it is in use. On Windows: made fresh as "mi-<12 random hex digits>"
// with an access list for the user alone, not inherited, and locked by a
// file in it held open unshared.
struct TLockedFolder {
  std::string path;
  TUniqueHandle lock;
};
TResult<TLockedFolder> CreateLockedFolder(const std::vector<std::string>& bases);

// Removes a folder CreateLockedFolder made, with the files in it, and lets
// its lock go. On Windows a program that has just ended may still hold its
// file or the folder for a moment: the removal waits up to 5 s for them.
void RemoveLockedFolder(TLockedFolder folder);

// Removes, below base, the folders of this user's installers whose lock is
// free (those installers no longer run), with the files in them. A running
// installer's folder is left alone.
void RemoveStaleFolders(const std::string& base);

// The process's own folder, made on first use below the first base that
// takes one, and kept locked until the process ends.
TResult<std::string> OwnTempFolder();
// Removes the own folder and the files in it, when it was made; for the ways
// out that end the process.
void RemoveOwnTempFolder();
// RemoveStaleFolders below every base.
void RemoveStaleTempFolders();

// Creates a new empty file folder/<prefix><8 hex digits>.tmp exclusively,
// without following links, mode 0600 (on Windows: the folder's access list),
// and returns its path.
TResult<std::string> CreateUniqueTempFile(const std::string& folder, std::string_view prefix);

}  // namespace mi::platform
