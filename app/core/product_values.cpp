/*
 * Joins the build's host settings with fixed product values into the addresses and names a wizard
 * works with.
 */
#include "app/core/product_values.h"

#include "mi/build_settings.h"

namespace mi::app {

std::string LinkServiceUrl() {
  return std::string("https://") + settings::kServiceHost + kLinkServicePath;
}

const TProductValues& MerquillForCartora() {
  // Built on the first call; later calls return a reference to this same object.
  static const TProductValues values{
      "Cartora mini-installer",
      "cartora_merquill",
      "255",
      "Merquill for Cartora",
      "Cartora_Manager.exe",
      "{3B7E2C11-5A90-4F6D-8C42-0D19E6A7F250}",
      std::string("http://") + settings::kSiteHost + "/",
      std::string("http://") + settings::kAdHost + "/www/delivery/afr.php?zoneid=38",
      settings::kTrackingId,
  };
  return values;
}

}  // namespace mi::app
