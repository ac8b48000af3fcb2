#pragma once

#include <string>

#include "profile/constants_base.h"

namespace mi::app {

// Where the maker's service answers the wizard's actions (the download link).
inline constexpr const char* kLinkServicePath = mi::profile::kServiceActionPath;
// The address of that service on the build's service host.
std::string LinkServiceUrl();
// How many ads the start fetches, and how many promo items the rotation shows.
inline constexpr int kAdsToFetch = 10;
inline constexpr int kPromoItems = 10;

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
