#pragma once

#include <string>
#include <vector>

namespace mi::app {

// Update mode: at least four parameters, the first beginning with "/update"
// in any letter case. Anything else starts normal mode.
bool IsUpdateModeCommandLine(const std::vector<std::string>& params);

// "v" + version for the update headline; empty for "" and "unknown".
std::string VersionText(const std::string& versionParam);

}  // namespace mi::app
