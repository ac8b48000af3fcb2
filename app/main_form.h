/*
 * Ties the shared wizard form to one product: the base class does the work and asks these
 * overrides for names, ids and addresses.
 */
#pragma once

#include <string>
#include <vector>

#include "app/base_main_form.h"

namespace mi::app {

// The wizard for Merquill for Cartora: only the product's values.
class TfmMain : public TfmBaseMainForm {
 public:
  // The parameters go straight on to the base form; this class holds no state.
  explicit TfmMain(std::vector<std::string> params) : TfmBaseMainForm(std::move(params)) {}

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
