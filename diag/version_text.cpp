/*
 * Turns a path into version text: the file is found, its links are resolved, its bytes are mapped,
 * and FindVersionRecord supplies the numbers to format. A path that leads to nothing or to a
 * directory gives a message, and later failures give an empty string.
 */
#include "diag/version_text.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "diag/version_record.h"
#include "platform/mapped_file.h"

namespace mi::diag {

namespace {

std::string OwnProgramFile() {
  char path[PATH_MAX];
  // readlink writes no terminator, so the returned length alone delimits the path.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::string GetFileVersionText(const std::string& path, bool longForm) {
  const std::string file = path.empty() ? OwnProgramFile() : path;
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return "File not found: " + file;
  // Devices, pipes and sockets exist but are not mapped, so they give an empty text, not the
  // message above.
  if (!S_ISREG(st.st_mode)) return "";
  // The mapping refuses links; the link's target is the file meant.
  char resolved[PATH_MAX];
  if (!::realpath(file.c_str(), resolved)) return "";
  const auto mapped = platform::TMappedFile::Open(resolved);
  if (!mapped) return "";
  const auto record = FindVersionRecord(mapped->Bytes());
  if (!record) return "";

  const unsigned major = record->fileVersionMS >> 16, minor = record->fileVersionMS & 0xFFFF;
  const unsigned release = record->fileVersionLS >> 16, build = record->fileVersionLS & 0xFFFF;
  char text[64];
  if (longForm)
    std::snprintf(text, sizeof(text), "%u.%u.%u (%s: %u)", major, minor, release, "Build", build);
  else
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", major, minor, release, build);
  return text;
}

}  // namespace mi::diag
