#include "app/core/wizard_view.h"

#include "net/downloader.h"
#include "net/requester.h"
#include "platform/ui_loop.h"
#include "platform/warning_line.h"

namespace mi::app {

void ReturnToStartPage(IWizardView& view, const std::string& text) {
  view.ShowPage(view.UpdateMode() ? TWizardPage::kUpdate : TWizardPage::kStart);
  view.StopPromotion();
  view.ShowPage(view.UpdateMode() ? TWizardPage::kUpdateHeader : TWizardPage::kStartHeader);
  if (text.empty()) {
    view.CloseWithoutConfirmation();
    return;
  }
  // The warning also goes to the diagnostics stream, for support and for
  // runs watched from outside.
  mi::platform::WriteWarningLine(text);
  view.Warn(text);
}

void ShowTransferProgress(IWizardView& view, mi::net::TProgressSender& sender, std::int32_t totalSize,
                          std::int32_t readed) {
  auto showRetry = [&view](int timeout, int index) {
    view.ShowPage(TWizardPage::kMarquee);
    view.SetMarqueeText("Unable to connect. Retrying for " + std::to_string(timeout - index) + " seconds...");
  };
  if (totalSize > 0 && readed > 0) {
    view.ShowPage(TWizardPage::kProgress);
    view.ShowProgress(totalSize, readed);
  } else if (auto* downloader = dynamic_cast<mi::net::TDownloader*>(&sender)) {
    showRetry(downloader->GetRetryTimeout(), downloader->GetRetryIndex());
  } else if (auto* requester = dynamic_cast<mi::net::TRequester*>(&sender)) {
    showRetry(requester->GetRetryTimeout(), requester->GetRetryIndex());
  }
  // Repaint now; input stays queued for the wait that called us.
  mi::platform::UiLoop().RepaintNow();
}

}  // namespace mi::app
