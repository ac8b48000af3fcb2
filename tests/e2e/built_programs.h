/*
 * Builds the paths of the programs the end-to-end tests start, under BuildDir(), and of a logo
 * fixture under FixturesDir(). The functions only join strings; none checks that its file exists.
 */
#pragma once

#include <string>

#include "support/test_paths.h"

namespace mi::test {

// The Linux build's programs the end-to-end tests start.
inline std::string InstallerProgram() {
  return BuildDir() + "/mini-installer";
}
inline std::string MakerServicesProgram() {
  return BuildDir() + "/tools/maker-services/maker-services";
}
inline std::string DemoSetupProgram() {
  return BuildDir() + "/tools/demo-setup/demo-setup";
}
inline std::string DemoAppProgram() {
  return BuildDir() + "/tools/demo-app/demo-app";
}
inline std::string CobrandProgram() {
  return BuildDir() + "/tools/cobrand/cobrand";
}
inline std::string PartnerLogo() {
  return FixturesDir() + "/partner-logo.png";
}

}  // namespace mi::test
