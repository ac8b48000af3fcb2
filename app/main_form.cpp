#include "app/main_form.h"

#include "mi/build_settings.h"

namespace mi::app {

std::string TfmMain::GetMiniInstallerName() const { return "Cartora mini-installer"; }
std::string TfmMain::GetSetupProductCode() const { return "cartora_merquill"; }
std::string TfmMain::GetDownloadProductId() const { return "255"; }
std::string TfmMain::GetProductFullName() const { return "Merquill for Cartora"; }
std::string TfmMain::GetProductExeName() const { return "Cartora_Manager.exe"; }
std::string TfmMain::GetSetupAppId() const { return "{3B7E2C11-5A90-4F6D-8C42-0D19E6A7F250}"; }
std::string TfmMain::GetProductSiteUrl() const {
  return std::string("http://") + settings::kSiteHost + "/";
}
std::string TfmMain::GetAdZoneUrl() const {
  return std::string("http://") + settings::kAdHost + "/www/delivery/afr.php?zoneid=38";
}
std::string TfmMain::GetTrackingId() const { return settings::kTrackingId; }

}  // namespace mi::app
