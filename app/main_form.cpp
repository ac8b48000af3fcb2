/*
 * Supplies the wizard's product details from one set of values, MerquillForCartora(). Each getter
 * reads a single field of it on every call and hands back a string, so the form keeps no copy that
 * could go stale. GetAdZoneUrl is what the queued step of CreatePromotion passes to the ad fetch.
 */
#include "app/main_form.h"

#include "app/core/product_values.h"

namespace mi::app {

std::string TfmMain::GetMiniInstallerName() const { return MerquillForCartora().miniInstallerName; }
std::string TfmMain::GetSetupProductCode() const { return MerquillForCartora().setupProductCode; }
std::string TfmMain::GetDownloadProductId() const { return MerquillForCartora().downloadProductId; }
std::string TfmMain::GetProductFullName() const { return MerquillForCartora().productFullName; }
std::string TfmMain::GetProductExeName() const { return MerquillForCartora().productExeName; }
std::string TfmMain::GetSetupAppId() const { return MerquillForCartora().setupAppId; }
std::string TfmMain::GetProductSiteUrl() const { return MerquillForCartora().productSiteUrl; }
std::string TfmMain::GetAdZoneUrl() const { return MerquillForCartora().adZoneUrl; }
std::string TfmMain::GetTrackingId() const { return MerquillForCartora().trackingId; }

}  // namespace mi::app
