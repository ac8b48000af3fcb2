/*
 * Turns the view's input into flows and keeps the state they share. The constructor works out mode
 * and texts from the parameters; Start then registers the profile and queues the client id.
 * Proceed passes the agreements, asks the link flow for an address and hands it to
 * RunInstallSequence, while InstallUpdate takes its address from the command line and goes there
 * directly. Both run through runningInstall_, which is how Close can stop a download from a
 * handler called while the sequence is still running. The seams are looked up at the time of use,
 * so they can be set after construction.
 */
#include "app/core/wizard_controller.h"

#include <utility>

#include "analytics/tracker.h"
#include "app/core/launch_mode.h"
#include "diag/exception_handler.h"
#include "platform/app_exception_event.h"
#include "platform/cancel_button.h"
#include "platform/process_exit.h"
#include "platform/registry.h"
#include "platform/shell_open.h"
#include "platform/temp_files.h"
#include "platform/ui_loop.h"
#include "platform/warning_line.h"
#include "profile/constants.h"

namespace mi::app {

// Members are initialized in the order the class declares them, so params_ and product_ must stay
// declared ahead of the values computed from them. The mi::app:: prefix reaches the free functions
// that members of the same name hide.
TWizardController::TWizardController(IWizardView& view, std::vector<std::string> params,
                                     TProductValues product)
    : view_(view),
      params_(std::move(params)),
      product_(std::move(product)),
      updateMode_(IsUpdateModeCommandLine(params_)),
      title_(mi::app::ApplicationTitle(product_.productFullName, updateMode_)),
      headline_(UpdateHeadline(product_.productFullName, ParamStr(3))),
      releaseNotesAddress_(
          mi::app::ReleaseNotesAddress(product_.productSiteUrl, product_.setupProductCode)) {}

// The flag is cleared first, so queued work that runs during the rest of the destructor is
// skipped; once the members are gone, the weak pointer no longer locks.
TWizardController::~TWizardController() {
  *alive_ = false;
  analytics::GetGoogleAnalyticTracker().SendEvent(analytics::TActionTypes::atClose,
                                                  "Mini Installer");
  // Another window may be made in the same process (tests do); the profile
  // must not keep answering from this one.
  auto& constants = profile::TConstants::GetInstance();
  // A newer window may have registered itself by now, and its registration has to stay.
  if (constants.ConstInterface() == this)
    constants.SetConstInterface(nullptr);
}

// Work may capture this: the queue holds only a weak pointer to alive_, and the work is dropped
// unless that still locks and reads true.
void TWizardController::RunLater(std::function<void()> work) {
  std::weak_ptr<bool> alive = alive_;
  platform::UiLoop().Post([alive, work = std::move(work)] {
    if (auto still = alive.lock(); still && *still)
      work();
  });
}

// --- the creation ---

void TWizardController::Start() {
  needExitConfirmation_ = true;
  profile::TConstants::GetInstance().SetConstInterface(this);
  // The tracker and its id once the window is up: computing the hardware id
  // would hold up the first paint. Queued before anything that can send a
  // hit, so every hit carries the id; a failure to produce it is reported
  // under the tracker's default id.
  RunLater([this] {
    if (seams.openLibraries) {
      if (const platform::TStatus& opened = seams.openLibraries(); !opened) {
        platform::WriteWarningLine(opened.ErrorText());
        platform::EndProcess(1);
        // Reached when a test's process ender returns; the client id must not be computed without
        // the libraries.
        return;
      }
    }
    analytics::GetGoogleAnalyticTracker().SetClientID(ClientId());
  });
  platform::SetAppExceptionEvent(&diag::TExceptionHandler::OnException);
}

void TWizardController::ShowFirstPages() {
  if (updateMode_) {
    // Only the update page shows the headline.
    view_.SetHeadline(headline_);
    view_.ShowPage(TWizardPage::kUpdateHeader);
    view_.ShowPage(TWizardPage::kUpdate);
  } else {
    view_.ShowPage(TWizardPage::kStart);
    view_.ShowPage(TWizardPage::kStartHeader);
  }
}

void TWizardController::WindowUp() {
  analytics::GetGoogleAnalyticTracker().SendEvent(analytics::TActionTypes::atOpen,
                                                  "Mini Installer");
}

// --- the handlers ---

bool TWizardController::ValidateAgreements() {
  // An earlier hint goes first, so none is left standing when both boxes turn out ticked.
  view_.HideHint();
  const TAgreementStop stop = FirstUnacceptedAgreement(view_.Ticked(TAgreementBox::kLicense),
                                                       view_.Ticked(TAgreementBox::kServiceLevel));
  if (stop.box == TAgreementBox::kNone)
    return true;
  view_.ShowHint(stop.box, stop.hint);
  return false;
}

void TWizardController::Proceed() {
  if (!ValidateAgreements())
    return;
  // The flow gets two callbacks: one fetches the reply, from the seam or RequestLink, the other
  // installs from the address it is given. No window id is passed there, so it stays 0 and no
  // application is asked to close.
  LinkFlow().Proceed(
      [this](bool& failed, std::string& reply) {
        if (seams.requestLink) {
          seams.requestLink(failed, reply);
        } else {
          RequestLink(failed, reply);
        }
      },
      [this](const std::string& address) { RunInstallSequence(address, true); });
}

void TWizardController::InstallUpdate() {
  const TUpdateRequest update = UpdateRequestFrom(params_);
  RunInstallSequence(update.address, false, update.windowId);
}

void TWizardController::CancelProgress() {
  platform::ICancelButton& button = *view_.CancelButton();
  // The answer is stored on the button before the outcome is chosen, because the outcome is worked
  // out from it and the mode.
  button.SetCancelConfirmed(view_.AskYesNo(kCancelQuestion));
  switch (ProgressCancelOutcome(button.CancelConfirmed(), updateMode_)) {
    case TProgressCancel::kNothing:
      break;
    case TProgressCancel::kCloseWindow:
      view_.RequestClose();
      break;
    case TProgressCancel::kStopStep:
      // Only raises the flag; the running step has to look at CancelPressed() to stop.
      cancelPressed_ = true;
      break;
  }
}

void TWizardController::CancelMarquee() {
  platform::ICancelButton& button = *view_.MarqueeCancelButton();
  button.SetCancelConfirmed(view_.AskYesNo(kCancelQuestion));
  // Takes over the answer either way, so a "no" here also clears a flag set earlier, unlike
  // CancelProgress.
  cancelPressed_ = button.CancelConfirmed();
}

void TWizardController::CancelUpdate() {
  view_.RequestClose();
}

bool TWizardController::Close(bool canRefuse) {
  // The order matters: with canRefuse false the question is still asked, but a "no" no longer
  // keeps the window. Without needExitConfirmation_ nothing is asked.
  if (needExitConfirmation_ && !view_.AskYesNo(kExitQuestion) && canRefuse)
    return false;
  view_.HideHint();
  StopRunningDownload();
  // The setup file, too, on this way out: the process ends at once.
  platform::RemoveOwnTempFolder();
  platform::EndProcess(0);
  // Only a test's process ender returns.
  return true;
}

void TWizardController::CloseWithoutConfirmation() {
  // Cleared before the request, so that Close finds it off and skips its question. Only Start sets
  // it again.
  needExitConfirmation_ = false;
  view_.RequestClose();
}

void TWizardController::EnterOnBox(TAgreementBox box) {
  if (view_.Ticked(TAgreementBox::kLicense) && view_.Ticked(TAgreementBox::kServiceLevel)) {
    // Proceed checks the boxes again and hides the hint itself, so nothing else is needed on this
    // path.
    Proceed();
    return;
  }
  view_.HideHint();
  view_.FocusAfter(box);
}

void TWizardController::PressDefaultButton(TWizardPage bottomPage) {
  if (bottomPage == TWizardPage::kStart) {
    Proceed();
  } else if (bottomPage == TWizardPage::kUpdate) {
    InstallUpdate();
  }
}

void TWizardController::OpenAgreement(TAgreementBox box) {
  view_.HideHint();
  view_.ShowAgreement(box);
}

void TWizardController::OpenReleaseNotes() {
  // A refused address or a missing opener leaves the user on the page; there
  // is nothing more to tell than that nothing opened.
  if (const auto opened = platform::ShellOpenWebAddress(releaseNotesAddress_); !opened)
    platform::WriteWarningLine("The release notes could not be opened: " + opened.ErrorText());
}

// --- the flows ---

std::string TWizardController::ServiceUrl() const {
  if (seams.serviceUrl)
    return seams.serviceUrl();
  return LinkServiceUrl();
}

TDownloadLinkFlow TWizardController::LinkFlow() {
  // A new flow for each call, so a changed linkRetryTimeout or service address counts from the
  // next request on.
  return TDownloadLinkFlow(view_, {ServiceUrl(), product_.downloadProductId, linkRetryTimeout});
}

void TWizardController::RequestLink(bool& failed, std::string& reply) {
  LinkFlow().RequestLink(failed, reply);
}

TInstallSequence TWizardController::InstallSequence() {
  return TInstallSequence(
      view_, {product_.setupAppId, product_.productExeName,
              seams.registryFolder ? seams.registryFolder() : platform::RegistryFolder(),
              seams.signaturePolicy ? seams.signaturePolicy()
                                    : platform::TSignaturePolicy::FromBuildSettings()});
}

void TWizardController::RunInstallSequence(const std::string& address, bool hookCancelButtons,
                                           unsigned long closeWindowId) {
  // The sequence is passed by value and lives inside Run, which does not return until the sequence
  // ends; StopRunningDownload reaches it only during that time and otherwise does nothing.
  runningInstall_.Run(InstallSequence(), address, hookCancelButtons, closeWindowId);
}

void TWizardController::StopRunningDownload() {
  runningInstall_.StopDownload();
}

// --- identity ---

std::string TWizardController::ParamStr(std::size_t index) const {
  // Index 0 is tested apart because index - 1 would wrap round. With four parameters, 4 reads
  // params_[3] and 5 gives "".
  if (index == 0 || index > params_.size())
    return "";
  return params_[index - 1];
}

std::string TWizardController::HardwareId() {
  return hardwareId_.GetHardwareId();
}

std::string TWizardController::ClientId() {
  return seams.clientId ? seams.clientId() : OwnClientId();
}

std::string TWizardController::OwnClientId() {
  return analytics::ClientIdFor(HardwareId(), product_.downloadProductId);
}

}  // namespace mi::app
