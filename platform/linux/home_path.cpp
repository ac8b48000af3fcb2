/*
 * Replaces a leading ~ with the user's home folder, taken from HOME or, when that is unset or
 * empty, from the password database.
 */
#include "platform/home_path.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace mi::platform {

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home)
    return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::string ExpandHomePath(std::string_view path) {
  if (path == "~")
    return HomeFolder();
  // With the home /home/u, "~/a" gives "/home/u/a"; "~other/a" is left as it is.
  if (path.substr(0, 2) == "~/")
    return HomeFolder() + std::string(path.substr(1));
  return std::string(path);
}

}  // namespace mi::platform
