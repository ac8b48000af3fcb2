#include "platform/home_path.h"

#include "platform/win32/windows_api.h"
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/wide_text.h"

namespace mi::platform {

namespace {

// The user's profile folder, as the shell knows it; the environment can say
// anything.
std::string HomeFolder() {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DEFAULT, nullptr, &path))) folder = Narrow(path);
  CoTaskMemFree(path);  // owed even when the call failed
  return folder;
}

}  // namespace

std::string ExpandHomePath(std::string_view path) {
  if (path == "~") return HomeFolder();
  if (path.substr(0, 2) == "~/") return HomeFolder() + "\\" + std::string(path.substr(2));
  return std::string(path);
}

}  // namespace mi::platform
