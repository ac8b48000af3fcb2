#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/wizard_view.h"
#include "platform/cancel_button.h"

namespace mi::test {

// The wizard window's part the flows see, written down step by step:
// "page:marquee", "marquee:Installing", "warn:<text>", "close", ...
class TRecordingView : public app::IWizardView {
 public:
  void ShowPage(app::TWizardPage page) override;
  void StartPromotion() override { steps.push_back("promotion:start"); }
  void StopPromotion() override { steps.push_back("promotion:stop"); }
  void StartProgress(const std::string& text) override { steps.push_back("progress:" + text); }
  void ShowProgress(std::int32_t total, std::int32_t done) override {
    // Many reports come while data flows; one line says it did.
    if (steps.empty() || steps.back() != "gauge") steps.push_back("gauge");
    gaugeTotal = total;
    gaugeDone = done;
  }
  void SetMarqueeText(const std::string& text) override { steps.push_back("marquee:" + text); }
  void HideMarqueeCancel() override { steps.push_back("marquee cancel hidden"); }
  void Warn(const std::string& text) override {
    steps.push_back("warn");
    warnings.push_back(text);
  }
  void Inform(const std::string& text) override { steps.push_back("inform:" + text); }
  void CloseWithoutConfirmation() override { steps.push_back("close"); }
  bool CancelPressed() const override { return cancelPressed; }
  void SetCancelPressed(bool pressed) override { cancelPressed = pressed; }
  bool UpdateMode() const override { return updateMode; }
  platform::ICancelButton* CancelButton() override { return &cancel; }
  platform::ICancelButton* MarqueeCancelButton() override { return &marqueeCancel; }
  app::TOperationGate& Operation() override { return operation; }
  // The controller's questions are answered from answers, front first (No
  // when none is left).
  bool AskYesNo(const std::string& question) override;
  void RequestClose() override;
  bool Ticked(app::TAgreementBox box) const override {
    return box == app::TAgreementBox::kLicense ? licenseTicked : serviceLevelTicked;
  }
  void ShowHint(app::TAgreementBox box, const std::string& text) override;
  void HideHint() override { steps.push_back("hint hidden"); }
  void FocusAfter(app::TAgreementBox box) override;
  void SetHeadline(const std::string& text) override { steps.push_back("headline:" + text); }
  void ShowAgreement(app::TAgreementBox box) override;

  // A confirmed cancel on button, as the window records it before the
  // transfer's hook runs.
  void ConfirmCancel(platform::TPlainCancelButton& button) {
    cancelPressed = true;
    button.Click(true);
  }
  // Whether the steps hold these in this order, others between them.
  bool Went(const std::vector<std::string>& expected) const;

  std::vector<std::string> steps;
  std::vector<std::string> warnings;
  bool cancelPressed = false;
  bool updateMode = false;
  bool licenseTicked = false, serviceLevelTicked = false;
  std::vector<bool> answers;
  // What a close request does beyond being written down (the controller's
  // close, in its tests).
  std::function<void()> onClose;
  std::int32_t gaugeTotal = 0, gaugeDone = 0;
  platform::TPlainCancelButton cancel, marqueeCancel;
  app::TOperationGate operation;
};

}  // namespace mi::test
