// The window as the view of the download-link flow and the install
// sequence, and its hand-over to them.
#include <string>

#include "app/base_main_form.h"
#include "app/core/wizard_texts.h"
#include "mi/build_settings.h"
#include "platform/registry.h"
#include "platform/sealed_image.h"

namespace mi::app {

// --- the view ---

void TfmBaseMainForm::ShowPage(TWizardPage page) {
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
  }
}

void TfmBaseMainForm::StartProgress(const std::string& text) {
  prMain->SetValue(0);
  // The flows hand over UTF-8; a plain conversion to wxString would read the bytes in the current
  // locale's encoding.
  lbProcess->SetLabel(wxString::FromUTF8(text));
}

void TfmBaseMainForm::ShowProgress(std::int32_t total, std::int32_t done) {
  // The range goes first: done belongs to the new total and may lie beyond the range an earlier
  // transfer left.
  prMain->SetRange(total);
  prMain->SetValue(done);
}

void TfmBaseMainForm::SetMarqueeText(const std::string& text) {
  lbProgressMarguee->SetLabel(wxString::FromUTF8(text));
}

void TfmBaseMainForm::HideMarqueeCancel() {
  // Asked before Hide(), since hiding a control can take the focus from it and the answer would be
  // lost. The focus moves on only if the button held it, so a user working elsewhere is not
  // disturbed.
  const bool hadFocus = FindFocus() == FCancelMargButton;
  FCancelMargButton->Hide();
  if (hadFocus) FocusActivePage();
  FitPageHeights();  // the marquee page may have been active already, at its taller height
}

void TfmBaseMainForm::CloseWithoutConfirmation() {
  // Close() runs the close handler before it returns, so the flag has to be down by then.
  FNeedExitConfirmation = false;
  Close();
}

// --- the download-link flow ---

TDownloadLinkFlow TfmBaseMainForm::LinkFlow() {
  // Builds a new flow on each call from the window's current values. The one that runs Proceed and
  // the one RequestDownloadLink creates during it are separate objects, so what they share has to
  // live in this window, not in the flow.
  return TDownloadLinkFlow(*this, {DownloadLinkServiceUrl(), GetDownloadProductId(), FLinkRetryTimeout});
}

std::string TfmBaseMainForm::DownloadLinkServiceUrl() const {
  return std::string("https://") + mi::settings::kServiceHost + "/merquill/action_processor.php";
}

void TfmBaseMainForm::btDownloadClick() {
  if (!ValidateAgreements()) return;
  // The request goes through the window, which a derived one may replace.
  LinkFlow().Proceed([this](bool& failed, std::string& reply) { RequestDownloadLink(failed, reply); },
                     [this](const std::string& address) { RunInstallSequence(address, true); });
}

void TfmBaseMainForm::RequestDownloadLink(bool& failed, std::string& reply) {
  LinkFlow().RequestLink(failed, reply);
}

// --- the install sequence ---

TInstallSequence TfmBaseMainForm::InstallSequence() {
  return TInstallSequence(*this, {GetSetupAppId(), GetProductExeName(), RegistryFolder(), SignaturePolicy()});
}

void TfmBaseMainForm::RunInstallSequence(const std::string& address, bool hookCancelButtons,
                                         unsigned long closeWindowId) {
  // The sequence passed in is a temporary, while runningInstall_ is a member; that is how
  // StopRunningDownload can reach the download from another event.
  runningInstall_.Run(InstallSequence(), address, hookCancelButtons, closeWindowId);
}

void TfmBaseMainForm::OnTransferProgress(mi::net::TProgressSender& sender, std::int32_t totalSize,
                                         std::int32_t readed) {
  ShowTransferProgress(*this, sender, totalSize, readed);
}

void TfmBaseMainForm::btUpdateUpdateBottomClick() {
  // The application is asked to close once the new setup has passed its
  // check, so a failed download leaves it running.
  const TUpdateRequest update = UpdateRequestFrom(params_);
  // Unlike the link flow, an update passes false for hookCancelButtons. A window id missing from
  // the command line arrives as 0, which stands for no window.
  RunInstallSequence(update.address, false, update.windowId);
}

void TfmBaseMainForm::StopRunningDownload() {
  runningInstall_.StopDownload();
}

// Called on the class, as RunSetupAndWait is below: neither needs the view or the product's
// settings, so no sequence is built for them.
std::string TfmBaseMainForm::CreateTempSetupFileName() { return TInstallSequence::CreateTempSetupFileName(); }

std::string TfmBaseMainForm::VerifySetupFile(mi::net::TMemoryFileTarget& download) {
  return InstallSequence().VerifySetupFile(download);
}

// InstallSequence() takes its policy from here, so a direct VerifySetupFile call and a full run
// get the same one.
mi::platform::TSignaturePolicy TfmBaseMainForm::SignaturePolicy() const {
  return mi::platform::TSignaturePolicy::FromBuildSettings();
}

bool TfmBaseMainForm::RunSetupAndWait(const mi::platform::TSealedImage& image, const std::string& fileName,
                                      std::string& errorText) {
  return TInstallSequence::RunSetupAndWait(image, fileName, errorText);
}

void TfmBaseMainForm::LaunchInstalledProduct() { InstallSequence().LaunchInstalledProduct(); }

std::string TfmBaseMainForm::RegistryFolder() const { return mi::platform::RegistryFolder(); }

}  // namespace mi::app
