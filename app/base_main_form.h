#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <functional>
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

#include "app/cancel_button.h"
#include "app/core/download_link_flow.h"
#include "app/core/install_sequence.h"
#include "app/core/running_install.h"
#include "app/core/wizard_view.h"
#include "app/field_hint.h"
#include "app/percent_gauge.h"

#include "analytics/client_id.h"
#include "net/progress.h"
#include "platform/code_signature.h"
#include "platform/sealed_image.h"
#include "profile/const_interface.h"

namespace mi::promo {
class TAddsDownloader;
class TPromoInfo;
class TPromotion;
}

namespace mi::app {

// The wizard window: two page areas whose active pages set the client
// height, the agreement page, the update page, progress pages with their
// cancel buttons, balloon hints and the exit confirmation. The product's
// values are left to a derived window; make one with Create<T>(params). It
// is the view of the download-link flow and the install sequence.
class TfmBaseMainForm : public wxFrame, public mi::profile::IConstInterface, public IWizardView {
 public:
  // Constructs the window and runs its creation steps, which call the
  // derived window's values and so cannot run in the constructor.
  template <class TForm, class... Args>
  static TForm* Create(Args&&... args) {
    auto* form = new TForm(std::forward<Args>(args)...);
    static_cast<TfmBaseMainForm*>(form)->FormCreate();
    return form;
  }
  ~TfmBaseMainForm() override;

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

  // The flows' view of the window (form_flows.cpp).
  void ShowPage(TWizardPage page) override;
  void StartProgress(const std::string& text) override;
  void ShowProgress(std::int32_t total, std::int32_t done) override;
  void SetMarqueeText(const std::string& text) override;
  void HideMarqueeCancel() override;
  void Warn(const std::string& text) override;
  void Inform(const std::string& text) override;
  void CloseWithoutConfirmation() override;
  bool CancelPressed() const override { return FCancelPressed; }
  void SetCancelPressed(bool pressed) override { FCancelPressed = pressed; }
  bool UpdateMode() const override { return FUpdateMode; }
  mi::platform::ICancelButton* CancelButton() override { return FCancelButton; }
  mi::platform::ICancelButton* MarqueeCancelButton() override { return FCancelMargButton; }
  TOperationGate& Operation() override { return operation_; }

  void ShowFieldHint(wxWindow* control, const std::string& text);
  void HideFieldHint();
  TFieldHint& FieldHint();

  // The promotion rotation (promotion_flow.cpp).
  void StartPromotion() override;
  void StopPromotion() override;
  void ShowNextPromotion();
  virtual void FillPromoList(mi::promo::TPromoInfo& list);
  void imgOnlineAddsClick();
  // The click-through address of the ad on show.
  const std::string& CurrentAddUrl() const;

  // False, with a hint at the first unticked box, unless both are ticked.
  bool ValidateAgreements();

  // The download-link flow, handed over to TDownloadLinkFlow (form_flows.cpp).
  void btDownloadClick();
  virtual void RequestDownloadLink(bool& failed, std::string& reply);
  // "https://" + the service host + the action endpoint.
  virtual std::string DownloadLinkServiceUrl() const;

  // The install sequence, handed over to TInstallSequence (form_flows.cpp).
  // closeWindowId: the running application's window, asked to close once the
  // setup has passed its check (0: none).
  void RunInstallSequence(const std::string& address, bool hookCancelButtons, unsigned long closeWindowId = 0);
  void OnTransferProgress(mi::net::TProgressSender& sender, std::int32_t totalSize, std::int32_t readed);
  void btUpdateUpdateBottomClick();
  // Stops and discards a running download before the process ends.
  void StopRunningDownload();
  // The steps of the sequence, as TInstallSequence describes them.
  std::string CreateTempSetupFileName();
  std::string VerifySetupFile(mi::net::TMemoryFileTarget& download);
  virtual mi::platform::TSignaturePolicy SignaturePolicy() const;
  bool RunSetupAndWait(const mi::platform::TSealedImage& image, const std::string& fileName,
                       std::string& errorText);
  void LaunchInstalledProduct();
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

  std::string ReadTrackID() const final { return GetTrackingId(); }
  std::string ReadBaseSiteUrl() const final { return GetProductSiteUrl(); }
  std::string ReadShortName() const final { return GetMiniInstallerName(); }
  std::string ReadDisplayName() const final { return "Vantrelle " + GetMiniInstallerName(); }
  std::string ReadProductCode() const final { return GetSetupProductCode(); }

  // The installation's identity: the hardware id once computed (empty while
  // its computation fails), and the client id built on it.
  std::string GetHardwareId();
  std::string GetClientId();

  // Command-line parameter by 1-based index, empty when missing.
  std::string ParamStr(std::size_t index) const;
  std::size_t ParamCount() const { return params_.size(); }

  const std::string& ApplicationTitle() const { return applicationTitle_; }
  const std::string& HeadlineText() const { return headline_; }
  const std::string& ReleaseNotesAddress() const { return releaseNotesAddress_; }

  // Event handlers, reachable for the flows that share them.
  void CancelButtonClick(TCancelButton& button);
  void CancelMarqButtonClick(TCancelButton& button);
  void btCancelUpdateBottomClick();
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
  TPercentGauge* prMain = nullptr;
  wxStaticText* lbProgressMarguee = nullptr;
  wxGauge* prMainMarquee = nullptr;
  wxButton* btUpdateUpdateBottom = nullptr;
  wxButton* btCancelUpdateBottom = nullptr;
  wxTimer timerPromo;
  wxTimer timerHideHint;

  TCancelButton* FCancelButton = nullptr;
  TCancelButton* FCancelMargButton = nullptr;
  bool FCancelPressed = false;
  bool FUpdateMode = false;
  bool FNeedExitConfirmation = false;
  // How long the link request retries, in seconds.
  int FLinkRetryTimeout = 30;

 protected:
  explicit TfmBaseMainForm(std::vector<std::string> params);

  // The creation steps, in their order.
  virtual void FormCreate();
  virtual void LoadLogo(wxStaticBitmap* image);
  virtual void timerPromoTimer();
  // Where the rotation finds the ads and the promo list: the process's own.
  virtual mi::promo::TAddsDownloader& AddsDownloader();
  virtual std::unique_ptr<mi::promo::TPromoInfo>& PromoListSlot();

 private:
  // The flows, set up with the window's current values.
  TDownloadLinkFlow LinkFlow();
  TInstallSequence InstallSequence();
  void BuildTopPages();
  void BuildBottomPages();
  void BindWindowEvents();
  void CreateCancelButtons();
  void FormClose(wxCloseEvent& event);
  bool AskYesNo(const std::string& question);
  bool ConfirmCancel();
  void CommonKeyDown(wxKeyEvent& event);
  // Escape, Enter where no control has the focus, F1 on an agreement box.
  void OnCharHook(wxKeyEvent& event);
  void PressDefaultButton();
  bool IsPageControl(const wxWindow* window) const;
  void OnActivateApp(wxActivateEvent& event);
  void OpenReleaseNotes();
  void CreatePromotion();

  std::vector<std::string> params_;
  std::vector<std::pair<wxWindow*, std::function<void()>>> pendingPageFonts_;
  std::string applicationTitle_;
  std::string headline_;
  std::string releaseNotesAddress_;
  // The logo of all three logo images, made by the first LoadLogo.
  wxImage logo_;
  // Made with the first hint: a popup window of its own, which the start
  // need not wait for.
  TFieldHint* hint_ = nullptr;
  wxTimer timerMarquee_;
  std::unique_ptr<mi::promo::TPromotion> promotion_;
  mi::analytics::THardwareIdCache fHardwareId;
  // The sequence in progress, which a confirmed exit stops.
  TRunningInstall runningInstall_;
  TOperationGate operation_;
};

}  // namespace mi::app
