// The window as the view of the download-link flow and the install
// sequence, and its hand-over to them.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include "app/core/product_values.h"
#include "app/win32/main_window.h"
#include "app/win32/percent_bar.h"
#include "platform/registry.h"
#include "platform/win32/wide_text.h"
#include "promo/promotion.h"

namespace mi::app {

// --- the view ---

void TMainWindow::ShowPage(TWizardPage page) {
  // The window has a top and a bottom page showing at once. The header values switch the top one
  // and the rest the bottom one, so a full change of view takes two calls.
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
    case TWizardPage::kStartHeader:
      ShowTopPage(TTopPage::kMain);
      break;
    case TWizardPage::kUpdateHeader:
      ShowTopPage(TTopPage::kUpdate);
      break;
  }
}

void TMainWindow::StartPromotion() {
  // The first call also creates the promotion, so it has to come before promotion_ is used.
  BuildRemainingPages();
  promotion_->Start();
}

void TMainWindow::StopPromotion() {
  // A stop can come before the remaining pages were built, when there is no promotion yet.
  if (promotion_)
    promotion_->Stop();
}

void TMainWindow::StartProgress(const std::string& text) {
  // prMain_ and the label exist only once their page is built; later calls return at once.
  BuildRemainingPages();
  // Back to 0 percent, so the bar does not start from where an earlier transfer ended.
  prMain_->SetProgress(100, 0);
  ::SetWindowTextW(lbProcess, platform::Widen(text).c_str());
}

void TMainWindow::ShowProgress(std::int32_t total, std::int32_t done) {
  BuildRemainingPages();
  prMain_->SetProgress(total, done);
}

void TMainWindow::SetMarqueeText(const std::string& text) {
  BuildRemainingPages();
  ::SetWindowTextW(lbProgressMarguee, platform::Widen(text).c_str());
}

void TMainWindow::HideMarqueeCancel() {
  BuildRemainingPages();
  ::ShowWindow(btCancelMarquee, SW_HIDE);
  // Hiding a window does not take the focus from it, so the keyboard would stay with an invisible
  // button.
  if (::GetFocus() == btCancelMarquee)
    KeepFocusOnShow();
  // Must follow the hiding: BottomPageHeight reads the button's visible flag to choose the height.
  FitPageHeights();  // the marquee page may have been active already, at its taller height
}

// --- the seams a window for tests replaces ---

std::string TMainWindow::DownloadLinkServiceUrl() const {
  return LinkServiceUrl();
}

void TMainWindow::RequestDownloadLink(bool& failed, std::string& reply) {
  controller_->RequestLink(failed, reply);
}

mi::platform::TSignaturePolicy TMainWindow::SignaturePolicy() const {
  return mi::platform::TSignaturePolicy::FromBuildSettings();
}

std::string TMainWindow::RegistryFolder() const {
  return mi::platform::RegistryFolder();
}

}  // namespace mi::app
