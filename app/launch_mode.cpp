/*
 * Recognises an update launch and formats the version it names, ignoring letter case in both.
 */
#include "app/launch_mode.h"

#include <algorithm>
#include <cctype>

namespace mi::app {

namespace {

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so the bytes pass through
  // unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

}  // namespace

bool IsUpdateModeCommandLine(const std::vector<std::string>& params) {
  return params.size() >= 4 && Lower(params[0]).starts_with("/update");
}

std::string VersionText(const std::string& versionParam) {
  if (versionParam.empty() || Lower(versionParam) == "unknown") return "";
  return "v" + versionParam;
}

}  // namespace mi::app
