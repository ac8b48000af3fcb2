/*
 * Gives the wizard window one product's names, ids and addresses by overriding the string getters
 * of TMainWindow. It holds no state of its own: the constructor takes the parameters by value and
 * moves them on to the base.
 */
#pragma once

#include <string>
#include <vector>

#include "app/wx/main_window.h"

namespace mi::app {

// The wizard for Merquill for Cartora: only the product's values.
class TProductWindow : public TMainWindow {
 public:
  explicit TProductWindow(std::vector<std::string> params) : TMainWindow(std::move(params)) {}

  std::string GetMiniInstallerName() const override;
  std::string GetSetupProductCode() const override;
  std::string GetDownloadProductId() const override;
  std::string GetProductFullName() const override;
  std::string GetProductExeName() const override;
  std::string GetSetupAppId() const override;
  std::string GetProductSiteUrl() const override;
  std::string GetAdZoneUrl() const override;
  std::string GetTrackingId() const override;
};

}  // namespace mi::app
