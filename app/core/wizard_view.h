#pragma once

#include <cstdint>
#include <string>

#include "app/core/operation_gate.h"
#include "app/core/wizard_texts.h"

namespace mi::platform {
class ICancelButton;
}
namespace mi::net {
class TProgressSender;
}

namespace mi::app {

// The pages the flows move between; the window knows the area each fills.
enum class TWizardPage {
  kStart,           // bottom: the agreements and Proceed
  kUpdate,          // bottom: the update offer's buttons
  kProgressHeader,  // top: the logo saying "Please wait"
  kProgress,        // bottom: the gauge and its cancel button
  kMarquee,         // bottom: the marquee and its cancel button
  kStartHeader,     // top: the logo and the wizard's header
  kUpdateHeader,    // top: the update's logo, headline and release notes link
};

// What the download-link flow, the install sequence and the wizard's
// controller need of the wizard window. UI thread only.
class IWizardView {
 public:
  virtual ~IWizardView() = default;

  virtual void ShowPage(TWizardPage page) = 0;
  // The top area: the promotion rotates there until it stops and the start
  // header of the mode is back.
  virtual void StartPromotion() = 0;
  // Only stops it: the start header is a page of its own.
  virtual void StopPromotion() = 0;

  // The gauge back at nothing, with its caption.
  virtual void StartProgress(const std::string& text) = 0;
  virtual void ShowProgress(std::int32_t total, std::int32_t done) = 0;
  virtual void SetMarqueeText(const std::string& text) = 0;
  // From here on the step cannot be cancelled.
  virtual void HideMarqueeCancel() = 0;

  // A warning the user confirms.
  virtual void Warn(const std::string& text) = 0;
  // A notice the user confirms (no warning): the installation's last word.
  virtual void Inform(const std::string& text) { Warn(text); }
  // Closes the window without asking the user, which ends the program.
  virtual void CloseWithoutConfirmation() = 0;

  // The controller's questions and moves. A yes-or-no question with the
  // "Confirm" box; true for Yes.
  virtual bool AskYesNo(const std::string& question) = 0;
  // The window's close, as its close box asks for it.
  virtual void RequestClose() = 0;
  virtual bool Ticked(TAgreementBox box) const = 0;
  // A hint at the box, which goes by itself after a while or with the next
  // input.
  virtual void ShowHint(TAgreementBox box, const std::string& text) = 0;
  virtual void HideHint() = 0;
  // The focus on the control after the box, as Tab would move it.
  virtual void FocusAfter(TAgreementBox box) = 0;
  virtual void SetHeadline(const std::string& text) = 0;
  virtual void ShowAgreement(TAgreementBox box) = 0;

  // A confirmed cancel on either progress page.
  virtual bool CancelPressed() const = 0;
  virtual void SetCancelPressed(bool pressed) = 0;
  virtual bool UpdateMode() const = 0;
  virtual mi::platform::ICancelButton* CancelButton() = 0;
  virtual mi::platform::ICancelButton* MarqueeCancelButton() = 0;
  // Held by the operation that runs; the flows start none while it is.
  virtual TOperationGate& Operation() = 0;
};

// The end of every failed or cancelled attempt: the start pages and a
// warning with text, also on standard error; an empty text closes the
// window silently.
void ReturnToStartPage(IWizardView& view, const std::string& text);

// A transfer's report: the gauge while data comes, the retry countdown on
// the marquee page while a downloader or requester waits to retry.
void ShowTransferProgress(IWizardView& view, mi::net::TProgressSender& sender, std::int32_t totalSize,
                          std::int32_t readed);

}  // namespace mi::app
