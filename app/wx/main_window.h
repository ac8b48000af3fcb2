#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
// After wx/stattext.h, which it would otherwise cut short.
#include <wx/generic/stattextg.h>

#include "app/core/wizard_controller.h"
#include "app/core/wizard_view.h"
#include "app/wx/cancel_button.h"
#include "app/wx/hint_balloon.h"
#include "app/wx/percent_bar.h"
#include "net/progress.h"
#include "platform/code_signature.h"
#include "platform/sealed_image.h"

namespace mi::promo {
class TAddsDownloader;
class TPromoInfo;
class IPictureControl;
class TPromotion;
}  // namespace mi::promo

namespace mi::app {

// The wizard window: two page areas whose active pages set the client
// height, the agreement page, the update page, progress pages with their
// cancel buttons, balloon hints and the exit confirmation. The product's
// values are left to a derived window; make one with Create<T>(params). It
// is the view of the wizard's controller, which decides what its handlers
// do, and of the flows it runs.
class TMainWindow : public wxFrame, public IWizardView {
 public:
  // Constructs the window and runs its creation steps, which call the
  // derived window's values and so cannot run in the constructor.
  template <class TForm, class... Args>
  static TForm* Create(Args&&... args) {
    auto* form = new TForm(std::forward<Args>(args)...);
    static_cast<TMainWindow*>(form)->FormCreate();
    return form;
  }
  ~TMainWindow() override;

  // Pages.
  void ShowTopPage(wxWindow* page);
  void ShowBottomPage(wxWindow* page);
  // The focus on the active bottom page's first control that takes it from
  // the keyboard, or on the window when it has none.
  void FocusActivePage();
  void FitPageHeights();
  // The fonts of a page's labels, set when it first shows or once the window
  // is up, whichever comes first: each new size loads a font, and the start
  // shows none of these pages. nullptr: every page.
  void SetFontWhenShown(wxWindow* page, std::function<void()> setFont);
  void ApplyPageFonts(wxWindow* page);
  virtual int GetTopPageHeight(wxWindow* page) const;
  virtual int GetBottomPageHeight(wxWindow* page) const;
  wxWindow* ActiveTopPage() const;
  wxWindow* ActiveBottomPage() const;

  // The end of every failed or cancelled attempt: the start pages and a
  // warning with text; an empty text closes the window silently.
  void ReturnToStartPage(const std::string& text);

  // The flows' view of the window (window_flows.cpp).
  void ShowPage(TWizardPage page) override;
  void StartProgress(const std::string& text) override;
  void ShowProgress(std::int32_t total, std::int32_t done) override;
  void SetMarqueeText(const std::string& text) override;
  void HideMarqueeCancel() override;
  void Warn(const std::string& text) override;
  void Inform(const std::string& text) override;
  void CloseWithoutConfirmation() override { Controller().CloseWithoutConfirmation(); }
  bool CancelPressed() const override { return controller_->CancelPressed(); }
  void SetCancelPressed(bool pressed) override { Controller().SetCancelPressed(pressed); }
  bool UpdateMode() const override { return controller_->UpdateMode(); }
  mi::platform::ICancelButton* CancelButton() override { return FCancelButton; }
  mi::platform::ICancelButton* MarqueeCancelButton() override { return FCancelMargButton; }
  TOperationGate& Operation() override { return Controller().Operation(); }
  bool AskYesNo(const std::string& question) override;
  void RequestClose() override { Close(); }
  bool Ticked(TAgreementBox box) const override;
  void ShowHint(TAgreementBox box, const std::string& text) override;
  void HideHint() override { HideFieldHint(); }
  void FocusAfter(TAgreementBox box) override;
  void SetHeadline(const std::string& text) override;
  void ShowAgreement(TAgreementBox box) override;

  // The wizard's decisions; made by the creation steps.
  TWizardController& Controller() { return *controller_; }

  void ShowFieldHint(wxWindow* control, const std::string& text);
  void HideFieldHint();
  THintBalloon& Hint();

  // The promotion rotation (promotion_flow.cpp).
  void StartPromotion() override;
  void StopPromotion() override;
  void ShowNextPromotion();
  virtual void FillPromoList(mi::promo::TPromoInfo& list);
  void imgOnlineAddsClick();
  // The click-through address of the ad on show.
  const std::string& CurrentAddUrl() const;
  const mi::promo::TPromotion& Promotion() const { return *promotion_; }

  bool ValidateAgreements() { return Controller().ValidateAgreements(); }

  // The handlers, each the controller's (window_flows.cpp).
  void btDownloadClick() { Controller().Proceed(); }
  void btUpdateUpdateBottomClick() { Controller().InstallUpdate(); }
  void StopRunningDownload() { Controller().StopRunningDownload(); }
  void OnTransferProgress(mi::net::TProgressSender& sender, std::int32_t totalSize,
                          std::int32_t readed);
  // The seams a window for tests replaces.
  virtual void RequestDownloadLink(bool& failed, std::string& reply);
  // "https://" + the service host + the action endpoint.
  virtual std::string DownloadLinkServiceUrl() const;
  virtual mi::platform::TSignaturePolicy SignaturePolicy() const;
  // The folder of the registry files that stand for HKEY_LOCAL_MACHINE.
  virtual std::string RegistryFolder() const;

  // The product's values; a window for another product overrides them.
  virtual std::string GetMiniInstallerName() const = 0;
  virtual std::string GetSetupProductCode() const = 0;
  virtual std::string GetDownloadProductId() const = 0;
  virtual std::string GetProductFullName() const = 0;
  virtual std::string GetProductExeName() const = 0;
  virtual std::string GetSetupAppId() const = 0;
  virtual std::string GetProductSiteUrl() const = 0;
  virtual std::string GetAdZoneUrl() const = 0;
  virtual std::string GetTrackingId() const = 0;

  // The installation's identity, as the controller builds it.
  std::string GetHardwareId() { return Controller().HardwareId(); }
  std::string GetClientId() { return Controller().ClientId(); }

  std::string ParamStr(std::size_t index) const { return controller_->ParamStr(index); }
  std::size_t ParamCount() const { return controller_->ParamCount(); }

  const std::string& ApplicationTitle() const { return controller_->ApplicationTitle(); }
  const std::string& HeadlineText() const { return controller_->HeadlineText(); }
  const std::string& ReleaseNotesAddress() const { return controller_->ReleaseNotesAddress(); }

  // Event handlers, reachable for the flows that share them.
  void CancelButtonClick(TCancelButton&) { Controller().CancelProgress(); }
  void CancelMarqButtonClick(TCancelButton&) { Controller().CancelMarquee(); }
  void btCancelUpdateBottomClick() { Controller().CancelUpdate(); }
  void FocusFirstField();

  // The window's parts, named as the flows and tests refer to them.
  wxSimplebook* pcTop = nullptr;
  wxSimplebook* pcBottom = nullptr;
  wxPanel* tsMain = nullptr;
  wxPanel* tsProgressTop = nullptr;
  wxPanel* tsPromo = nullptr;
  wxPanel* tsOnlineAdds = nullptr;
  wxPanel* tsUpdate = nullptr;
  wxPanel* tsInput = nullptr;
  wxPanel* tsProgress = nullptr;
  wxPanel* tsProgressMarq = nullptr;
  wxPanel* tsUpdateBottom = nullptr;
  wxStaticBitmap* iMainLogo = nullptr;
  wxStaticBitmap* iLogoProgress = nullptr;
  wxStaticBitmap* Image2 = nullptr;
  wxStaticText* lbHeader = nullptr;
  wxStaticText* lblHeaderProgress = nullptr;
  wxStaticText* lblTextProgress = nullptr;
  wxStaticBitmap* PromoImage = nullptr;
  wxStaticBitmap* imgOnlineAdds = nullptr;
  wxGenericStaticText* lUpdateMainLabel = nullptr;
  wxGenericStaticText* wlOpenReleaseNotes = nullptr;
  wxCheckBox* chkAgreeWithLicense = nullptr;
  wxCheckBox* chkAgreeWithLevelAgreement = nullptr;
  wxGenericStaticText* lblLicenseAgreement = nullptr;
  wxGenericStaticText* lblServiceLevelAgreement = nullptr;
  wxButton* btDownload = nullptr;
  wxStaticText* lbProcess = nullptr;
  TPercentBar* prMain = nullptr;
  wxStaticText* lbProgressMarguee = nullptr;
  wxGauge* prMainMarquee = nullptr;
  wxButton* btUpdateUpdateBottom = nullptr;
  wxButton* btCancelUpdateBottom = nullptr;
  wxTimer timerHideHint;

  TCancelButton* FCancelButton = nullptr;
  TCancelButton* FCancelMargButton = nullptr;

 protected:
  explicit TMainWindow(std::vector<std::string> params);

  // The creation steps, in their order.
  virtual void FormCreate();
  virtual void LoadLogo(wxStaticBitmap* image);
  virtual void timerPromoTimer();
  // Where the rotation finds the ads and the promo list: the process's own.
  virtual mi::promo::TAddsDownloader& AddsDownloader();
  virtual std::unique_ptr<mi::promo::TPromoInfo>& PromoListSlot();

 private:
  // The product's values as the derived window gives them.
  TProductValues ProductValues() const;
  void BuildTopPages();
  void BuildBottomPages();
  void BindWindowEvents();
  void CreateCancelButtons();
  void FormClose(wxCloseEvent& event);
  void CommonKeyDown(wxKeyEvent& event);
  // Escape, Enter where no control has the focus, F1 on an agreement box.
  void OnCharHook(wxKeyEvent& event);
  void PressDefaultButton();
  wxCheckBox* Box(TAgreementBox box) const;
  bool IsPageControl(const wxWindow* window) const;
  void OnActivateApp(wxActivateEvent& event);
  void CreatePromotion();

  std::vector<std::string> params_;
  std::vector<std::pair<wxWindow*, std::function<void()>>> pendingPageFonts_;
  // The logo of all three logo images, made by the first LoadLogo.
  wxImage logo_;
  // Made with the first hint: a popup window of its own, which the start
  // need not wait for.
  THintBalloon* hint_ = nullptr;
  wxTimer timerMarquee_;
  // The promotion's pictures, which outlive it.
  std::unique_ptr<mi::promo::IPictureControl> promoPicture_;
  std::unique_ptr<mi::promo::IPictureControl> adsPicture_;
  std::unique_ptr<mi::promo::TPromotion> promotion_;
  std::unique_ptr<TWizardController> controller_;
};

}  // namespace mi::app
