// The window as the view of the download-link flow and the install
// sequence, and its hand-over to them.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include "app/win32/main_window.h"
#include "app/win32/percent_bar.h"
#include "mi/build_settings.h"
#include "platform/registry.h"
#include "platform/win32/wide_text.h"
#include "promo/win32/promotion.h"

namespace mi::app {

// --- the view ---

void TMainWindow::ShowPage(TWizardPage page) {
  switch (page) {
    case TWizardPage::kStart:
      ShowBottomPage(TBottomPage::kInput);
      break;
    case TWizardPage::kUpdate:
      ShowBottomPage(TBottomPage::kUpdateBottom);
      break;
    case TWizardPage::kProgressHeader:
      ShowTopPage(TTopPage::kProgressTop);
      break;
    case TWizardPage::kProgress:
      ShowBottomPage(TBottomPage::kProgress);
      break;
    case TWizardPage::kMarquee:
      ShowBottomPage(TBottomPage::kMarquee);
      break;
  }
}

void TMainWindow::StartPromotion() { promotion_->Start(); }

void TMainWindow::StopPromotion() {
  promotion_->Stop();
  ShowTopPage(updateMode_ ? TTopPage::kUpdate : TTopPage::kMain);
}

void TMainWindow::StartProgress(const std::string& text) {
  prMain_->SetProgress(100, 0);
  ::SetWindowTextW(lbProcess, platform::Widen(text).c_str());
}

void TMainWindow::ShowProgress(std::int32_t total, std::int32_t done) { prMain_->SetProgress(total, done); }

void TMainWindow::SetMarqueeText(const std::string& text) {
  ::SetWindowTextW(lbProgressMarguee, platform::Widen(text).c_str());
}

void TMainWindow::HideMarqueeCancel() {
  ::ShowWindow(btCancelMarquee, SW_HIDE);
  if (::GetFocus() == btCancelMarquee) KeepFocusOnShow();
  FitPageHeights();  // the marquee page may have been active already, at its taller height
}

// --- the download-link flow ---

TDownloadLinkFlow TMainWindow::LinkFlow() {
  return TDownloadLinkFlow(*this, {DownloadLinkServiceUrl(), product_.downloadProductId, linkRetryTimeout});
}

std::string TMainWindow::DownloadLinkServiceUrl() const {
  return std::string("https://") + mi::settings::kServiceHost + "/merquill/action_processor.php";
}

void TMainWindow::btDownloadClick() {
  if (!ValidateAgreements()) return;
  // The request goes through the window, which a derived one may replace.
  LinkFlow().Proceed([this](bool& failed, std::string& reply) { RequestDownloadLink(failed, reply); },
                     [this](const std::string& address) { RunInstallSequence(address, true, 0); });
}

void TMainWindow::RequestDownloadLink(bool& failed, std::string& reply) { LinkFlow().RequestLink(failed, reply); }

// --- the install sequence ---

TInstallSequence TMainWindow::InstallSequence() {
  return TInstallSequence(*this, {product_.setupAppId, product_.productExeName, RegistryFolder(), SignaturePolicy()});
}

void TMainWindow::RunInstallSequence(const std::string& address, bool hookCancelButtons, unsigned long closeWindowId) {
  runningInstall_.Run(InstallSequence(), address, hookCancelButtons, closeWindowId);
}

void TMainWindow::btUpdateUpdateBottomClick() {
  // The application is asked to close once the new setup has passed its
  // check, so a failed download leaves it running.
  const TUpdateRequest update = UpdateRequestFrom(params_);
  RunInstallSequence(update.address, false, update.windowId);
}

void TMainWindow::StopRunningDownload() {
  runningInstall_.StopDownload();
}

mi::platform::TSignaturePolicy TMainWindow::SignaturePolicy() const {
  return mi::platform::TSignaturePolicy::FromBuildSettings();
}

std::string TMainWindow::RegistryFolder() const { return mi::platform::RegistryFolder(); }

}  // namespace mi::app
