/*
 * Two tests on command-line text, both blind to ASCII letter case.
 */
#include "app/core/launch_mode.h"

#include "platform/ascii_text.h"

namespace mi::app {

bool IsUpdateModeCommandLine(const std::vector<std::string>& params) {
  // The count is tested first, so params[0] exists when it is read.
  return params.size() >= 4 && platform::LowerAscii(params[0]).starts_with("/update");
}

std::string VersionText(const std::string& versionParam) {
  if (versionParam.empty() || platform::LowerAscii(versionParam) == "unknown") return "";
  return "v" + versionParam;
}

}  // namespace mi::app
