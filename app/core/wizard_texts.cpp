/*
 * Pure functions that turn products, command-line parameters and checkbox states into texts and
 * decisions; they touch no window, so the caller acts on the value returned.
 */
#include "app/core/wizard_texts.h"

#include "app/core/launch_mode.h"
#include "app/core/window_handle.h"

namespace mi::app {

std::string ApplicationTitle(const std::string& productFullName, bool updateMode) {
  return updateMode ? "Update - " + productFullName : productFullName + " Installation";
}

std::string UpdateHeadline(const std::string& productFullName, const std::string& versionParam) {
  return productFullName + " " + VersionText(versionParam) + " is available for download";
}

// The parts are joined as they are, so productSiteUrl has to bring its own trailing slash.
std::string ReleaseNotesAddress(const std::string& productSiteUrl, const std::string& setupProductCode) {
  return productSiteUrl + "qx_redirector.php?product_code=" + setupProductCode + "&action=get_last_news";
}

// With both boxes unticked only the license stop is returned; the second shows up on the next
// check.
TAgreementStop FirstUnacceptedAgreement(bool licenseTicked, bool serviceLevelTicked) {
  if (!licenseTicked) return {TAgreementBox::kLicense, "Please accept License agreement"};
  if (!serviceLevelTicked) return {TAgreementBox::kServiceLevel, "Please accept Service Level agreement"};
  return {};
}

TProgressCancel ProgressCancelOutcome(bool confirmed, bool updateMode) {
  if (!confirmed) return TProgressCancel::kNothing;
  return updateMode ? TProgressCancel::kCloseWindow : TProgressCancel::kStopStep;
}

TUpdateRequest UpdateRequestFrom(const std::vector<std::string>& params) {
  // Index 0 is the switch itself, so the values start at 1; a missing one reads as an empty string
  // instead of running past the vector's end.
  auto param = [&params](std::size_t index) { return index < params.size() ? params[index] : std::string(); };
  return {param(1), param(2), ParseWindowHandle(param(3))};
}

}  // namespace mi::app
