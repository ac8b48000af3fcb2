#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/client_id.h"
#include "app/core/download_link_flow.h"
#include "app/core/install_sequence.h"
#include "app/core/product_values.h"
#include "app/core/running_install.h"
#include "app/core/wizard_texts.h"
#include "app/core/wizard_view.h"
#include "platform/result.h"
#include "profile/const_interface.h"

namespace mi::app {

// The wizard's behaviour, written once for every view: the mode and the texts
// it decides from the command line and the product, the flows it hands over
// to, what each of the window's handlers leads to, and the start and end
// hits. The view shows and reports input; this decides. It answers the
// profile for the product while it lives. UI thread only.
class TWizardController : public mi::profile::IConstInterface {
 public:
  // What a window for tests replaces; each one left empty is the wizard's own.
  struct TSeams {
    std::function<void(bool& failed, std::string& reply)> requestLink;
    std::function<std::string()> serviceUrl;
    std::function<std::string()> registryFolder;
    std::function<mi::platform::TSignaturePolicy()> signaturePolicy;
    std::function<std::string()> clientId;
    // What the id and the hits need, opened before the first of them; where
    // it cannot be, the program ends at once with the reason.
    std::function<const mi::platform::TStatus&()> openLibraries;
  };

  TWizardController(IWizardView& view, std::vector<std::string> params, TProductValues product);
  // The close hit; the profile stops answering from here.
  ~TWizardController() override;
  TWizardController(const TWizardController&) = delete;
  TWizardController& operator=(const TWizardController&) = delete;

  TSeams seams;
  // How long the link request retries, in seconds.
  int linkRetryTimeout = 30;

  // --- the creation, in its order ---
  // The exit confirmation from here on, the profile's product, the client id
  // for the tracker once the window is up (before anything can send a hit),
  // the exception event.
  void Start();
  // The headline and the first pages of the mode.
  void ShowFirstPages();
  // Once the window is up: the open hit.
  void WindowUp();

  // --- the handlers' decisions ---
  // Proceed: the agreements' check, then the link flow and the install.
  void Proceed();
  // Install on the update page: the application is asked to close once the
  // new setup has passed its check, so a failed download leaves it running.
  void InstallUpdate();
  // Cancel on the gauge's page and on the marquee page, confirmed or not.
  void CancelProgress();
  void CancelMarquee();
  // Cancel on the update page: the window's close, which asks first.
  void CancelUpdate();
  // The window's close: asks first unless told not to; false when the user
  // keeps the window (canRefuse: the close can still be refused). Otherwise
  // stops the download, removes the setup and ends the process.
  bool Close(bool canRefuse);
  // The flows' end without a question.
  void CloseWithoutConfirmation();
  // Enter on an agreement box never toggles it: it proceeds when both are
  // ticked and otherwise moves on to the next control, as Tab would.
  void EnterOnBox(TAgreementBox box);
  // Enter where no control has the focus: the default button of the bottom
  // page on show (the progress pages have none).
  void PressDefaultButton(TWizardPage bottomPage);
  // F1 on a box, or a click on its label: its agreement.
  void OpenAgreement(TAgreementBox box);
  void OpenReleaseNotes();
  // False, with a hint at the first unticked box, unless both are ticked.
  bool ValidateAgreements();

  // --- the flows ---
  void RunInstallSequence(const std::string& address, bool hookCancelButtons,
                          unsigned long closeWindowId = 0);
  // Stops and discards a running download before the process ends.
  void StopRunningDownload();
  void RequestLink(bool& failed, std::string& reply);
  TInstallSequence InstallSequence();
  std::string ServiceUrl() const;

  // --- what it decided ---
  bool UpdateMode() const { return updateMode_; }
  bool CancelPressed() const { return cancelPressed_; }
  void SetCancelPressed(bool pressed) { cancelPressed_ = pressed; }
  bool NeedsExitConfirmation() const { return needExitConfirmation_; }
  TOperationGate& Operation() { return operation_; }
  const TProductValues& Product() const { return product_; }
  const std::string& ApplicationTitle() const { return title_; }
  const std::string& HeadlineText() const { return headline_; }
  const std::string& ReleaseNotesAddress() const { return releaseNotesAddress_; }
  // Command-line parameter by 1-based index, empty when missing.
  std::string ParamStr(std::size_t index) const;
  std::size_t ParamCount() const { return params_.size(); }
  // The installation's identity: the hardware id once computed (empty while
  // its computation fails), and the client id built on it.
  std::string HardwareId();
  // The seam's, where one is set; otherwise OwnClientId().
  std::string ClientId();
  std::string OwnClientId();

  // The profile's view of the product.
  std::string ReadTrackID() const override { return product_.trackingId; }
  std::string ReadBaseSiteUrl() const override { return product_.productSiteUrl; }
  std::string ReadShortName() const override { return product_.miniInstallerName; }
  std::string ReadDisplayName() const override { return "Vantrelle " + product_.miniInstallerName; }
  std::string ReadProductCode() const override { return product_.setupProductCode; }

 private:
  TDownloadLinkFlow LinkFlow();
  // Runs work on the UI loop later, unless this has gone by then.
  void RunLater(std::function<void()> work);

  IWizardView& view_;
  std::vector<std::string> params_;
  TProductValues product_;
  bool updateMode_ = false;
  std::string title_;
  std::string headline_;
  std::string releaseNotesAddress_;
  bool cancelPressed_ = false;
  bool needExitConfirmation_ = false;
  mi::analytics::THardwareIdCache hardwareId_;
  // The sequence in progress, which a confirmed exit stops.
  TRunningInstall runningInstall_;
  TOperationGate operation_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mi::app
