// The window as the view of the download-link flow and the install
// sequence, and its hand-over to them.
#include <string>

#include "app/core/product_values.h"
#include "app/wx/main_window.h"
#include "platform/registry.h"

namespace mi::app {

// --- the view ---

void TMainWindow::ShowPage(TWizardPage page) {
  switch (page) {
    case TWizardPage::kStart:
      ShowBottomPage(tsInput);
      break;
    case TWizardPage::kUpdate:
      ShowBottomPage(tsUpdateBottom);
      break;
    case TWizardPage::kProgressHeader:
      ShowTopPage(tsProgressTop);
      break;
    case TWizardPage::kProgress:
      ShowBottomPage(tsProgress);
      break;
    case TWizardPage::kMarquee:
      ShowBottomPage(tsProgressMarq);
      break;
    case TWizardPage::kStartHeader:
      ShowTopPage(tsMain);
      break;
    case TWizardPage::kUpdateHeader:
      ShowTopPage(tsUpdate);
      break;
  }
}

void TMainWindow::StartProgress(const std::string& text) {
  prMain->SetValue(0);
  lbProcess->SetLabel(wxString::FromUTF8(text));
}

void TMainWindow::ShowProgress(std::int32_t total, std::int32_t done) {
  prMain->SetRange(total);
  prMain->SetValue(done);
}

void TMainWindow::SetMarqueeText(const std::string& text) {
  lbProgressMarguee->SetLabel(wxString::FromUTF8(text));
}

void TMainWindow::HideMarqueeCancel() {
  const bool hadFocus = FindFocus() == FCancelMargButton;
  FCancelMargButton->Hide();
  if (hadFocus)
    FocusActivePage();
  FitPageHeights();  // the marquee page may have been active already, at its taller height
}

// --- the seams a window for tests replaces ---

void TMainWindow::RequestDownloadLink(bool& failed, std::string& reply) {
  Controller().RequestLink(failed, reply);
}

std::string TMainWindow::DownloadLinkServiceUrl() const {
  return LinkServiceUrl();
}

void TMainWindow::OnTransferProgress(mi::net::TProgressSender& sender, std::int32_t totalSize,
                                     std::int32_t readed) {
  ShowTransferProgress(*this, sender, totalSize, readed);
}

mi::platform::TSignaturePolicy TMainWindow::SignaturePolicy() const {
  return mi::platform::TSignaturePolicy::FromBuildSettings();
}

std::string TMainWindow::RegistryFolder() const {
  return mi::platform::RegistryFolder();
}

}  // namespace mi::app
