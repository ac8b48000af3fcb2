#pragma once

#include <string>

namespace mi::app {

// The values of the product a wizard installs; an installer for another
// product is made with other values.
struct TProductValues {
  std::string miniInstallerName;
  std::string setupProductCode;
  std::string downloadProductId;
  std::string productFullName;
  std::string productExeName;
  std::string setupAppId;
  std::string productSiteUrl;
  std::string adZoneUrl;
  std::string trackingId;
};

// Merquill for Cartora, with the build's hosts and tracking id.
const TProductValues& MerquillForCartora();

}  // namespace mi::app
