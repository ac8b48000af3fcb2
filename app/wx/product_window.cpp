/*
 * Supplies the product's values that TMainWindow declares as pure virtual getters, each override
 * reading one field of what MerquillForCartora() returns, so the values are kept in one place and
 * not in the window.
 */
#include "app/wx/product_window.h"

#include "app/core/product_values.h"

namespace mi::app {

// Returns a std::string by value, as the other getters do, so the caller's copy doesn't depend on
// the record's lifetime.
std::string TProductWindow::GetMiniInstallerName() const {
  return MerquillForCartora().miniInstallerName;
}
std::string TProductWindow::GetSetupProductCode() const {
  return MerquillForCartora().setupProductCode;
}
std::string TProductWindow::GetDownloadProductId() const {
  return MerquillForCartora().downloadProductId;
}
std::string TProductWindow::GetProductFullName() const {
  return MerquillForCartora().productFullName;
}
std::string TProductWindow::GetProductExeName() const {
  return MerquillForCartora().productExeName;
}
std::string TProductWindow::GetSetupAppId() const {
  return MerquillForCartora().setupAppId;
}
std::string TProductWindow::GetProductSiteUrl() const {
  return MerquillForCartora().productSiteUrl;
}
std::string TProductWindow::GetAdZoneUrl() const {
  return MerquillForCartora().adZoneUrl;
}
std::string TProductWindow::GetTrackingId() const {
  return MerquillForCartora().trackingId;
}

}  // namespace mi::app
