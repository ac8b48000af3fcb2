#include "diag/version_text.h"

#include <limits.h>
#include <optional>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "diag/version_record.h"
#include "platform/mapped_file.h"

namespace mi::diag {

std::string GetFileVersionText(const std::string& path, bool longForm) {
  std::optional<platform::TMappedFile> file;
  if (path.empty()) {
    // The own program is read from its running image: its path may name
    // another file by now, or none.
    if (auto running = platform::TMappedFile::OpenRunningProgram())
      file.emplace(std::move(*running));
  } else {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
      return "File not found: " + path;
    // The mapping refuses links; the link's target is the file meant.
    char resolved[PATH_MAX];
    if (!S_ISREG(st.st_mode) || !::realpath(path.c_str(), resolved))
      return "";
    if (auto mapped = platform::TMappedFile::Open(resolved))
      file.emplace(std::move(*mapped));
  }
  if (!file)
    return "";
  const auto record = FindVersionRecord(file->Bytes());
  if (!record)
    return "";
  return VersionText(*record, longForm);
}

}  // namespace mi::diag
