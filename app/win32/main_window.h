#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/client_id.h"
#include "app/core/download_link_flow.h"
#include "app/core/install_sequence.h"
#include "app/core/product_values.h"
#include "app/core/running_install.h"
#include "app/core/wizard_layout.h"
#include "app/core/wizard_texts.h"
#include "app/core/wizard_view.h"
#include "platform/result.h"
#include "platform/win32/win32_cancel_button.h"
#include "platform/win32/windows_api.h"
#include "profile/const_interface.h"

namespace mi::promo {
class TPromotion;
}

namespace mi::app {

class THintBalloon;
class TPercentBar;
class TPictureControl;
class TWizardFonts;

// The areas' pages: the top area shows one, the bottom area one below it.
enum class TTopPage { kMain, kProgressTop, kPromo, kOnlineAds, kUpdate, kCount };
enum class TBottomPage { kInput, kProgress, kMarquee, kUpdateBottom, kCount };

// The wizard as a Win32 window: two page areas whose active pages set the
// client height (534 wide, scaled for the window's DPI), the agreement page,
// the update page, the progress pages with their cancel buttons, the hint
// balloon and the exit confirmation. It is the view of the download-link
// flow and the install sequence. UI thread only.
class TMainWindow : public IWizardView, public mi::profile::IConstInterface {
 public:
  explicit TMainWindow(std::vector<std::string> params, TProductValues product = MerquillForCartora());
  ~TMainWindow() override;
  TMainWindow(const TMainWindow&) = delete;
  TMainWindow& operator=(const TMainWindow&) = delete;

  // Makes the window, hidden, and runs the creation steps.
  [[nodiscard]] platform::TStatus Create();
  HWND Handle() const { return window_; }

  // The loop's look at each message before it is dispatched: the wizard's
  // keys and the dialog navigation (Tab). True when it has handled msg.
  bool PreTranslateMessage(MSG& msg);

  // The flows' view of the window (window_flows.cpp).
  void ShowPage(TWizardPage page) override;
  void StartPromotion() override;
  void StopPromotion() override;
  void StartProgress(const std::string& text) override;
  void ShowProgress(std::int32_t total, std::int32_t done) override;
  void SetMarqueeText(const std::string& text) override;
  void HideMarqueeCancel() override;
  void Warn(const std::string& text) override;
  void Inform(const std::string& text) override;
  void CloseWithoutConfirmation() override;
  bool CancelPressed() const override { return cancelPressed_; }
  void SetCancelPressed(bool pressed) override { cancelPressed_ = pressed; }
  bool UpdateMode() const override { return updateMode_; }
  platform::ICancelButton* CancelButton() override { return cancelButton_.get(); }
  platform::ICancelButton* MarqueeCancelButton() override { return marqueeCancelButton_.get(); }
  TOperationGate& Operation() override { return operation_; }

  // The profile's view of the product.
  std::string ReadTrackID() const override { return product_.trackingId; }
  std::string ReadBaseSiteUrl() const override { return product_.productSiteUrl; }
  std::string ReadShortName() const override { return product_.miniInstallerName; }
  std::string ReadDisplayName() const override { return "Vantrelle " + product_.miniInstallerName; }
  std::string ReadProductCode() const override { return product_.setupProductCode; }

  // Pages.
  void ShowTopPage(TTopPage page);
  void ShowBottomPage(TBottomPage page);
  // The client area's height follows the two active pages.
  void FitPageHeights();
  TTopPage ActiveTopPage() const { return top_; }
  TBottomPage ActiveBottomPage() const { return bottom_; }
  // In the window's pixels at its DPI.
  int TopPageHeight(TTopPage page) const;
  int BottomPageHeight(TBottomPage page) const;
  int Dpi() const { return dpi_; }

  // False, with a hint at the first unticked box, unless both are ticked.
  bool ValidateAgreements();
  const THintBalloon& Hint() const { return *hint_; }
  void HideHint();

  // Handlers, named as on the other view.
  void btDownloadClick();
  void btUpdateUpdateBottomClick();
  void imgOnlineAddsClick();
  // The click-through address of the ad on show.
  const std::string& CurrentAddUrl() const;
  void CancelButtonClick();
  void CancelMarqButtonClick();
  // The exit confirmation and the closing steps of WM_CLOSE.
  void FormClose();
  void StopRunningDownload();

  const std::string& ApplicationTitle() const { return title_; }
  const std::string& HeadlineText() const { return headline_; }
  const std::string& ReleaseNotesAddress() const { return releaseNotesAddress_; }
  // The installation's client id, built on the hardware id.
  virtual std::string GetClientId();

  // How long the link request retries, in seconds.
  int linkRetryTimeout = 30;

  // The controls, for the flows' tests and the screen reader's names.
  HWND chkAgreeWithLicense = nullptr;
  HWND chkAgreeWithLevelAgreement = nullptr;
  HWND lblLicenseAgreement = nullptr;
  HWND lblServiceLevelAgreement = nullptr;
  HWND btDownload = nullptr;
  HWND lbHeader = nullptr;
  HWND lblHeaderProgress = nullptr;
  HWND lblTextProgress = nullptr;
  HWND lbProcess = nullptr;
  HWND lbProgressMarguee = nullptr;
  HWND prMainMarquee = nullptr;
  HWND btCancel = nullptr;
  HWND btCancelMarquee = nullptr;
  HWND lUpdateMainLabel = nullptr;
  HWND wlOpenReleaseNotes = nullptr;
  HWND btUpdateUpdateBottom = nullptr;
  HWND btCancelUpdateBottom = nullptr;
  HWND Page(TTopPage page) const { return topPages_[static_cast<int>(page)]; }
  HWND Page(TBottomPage page) const { return bottomPages_[static_cast<int>(page)]; }
  const TPercentBar& ProgressBar() const { return *prMain_; }
  TPictureControl* iMainLogo = nullptr;
  TPictureControl* iLogoProgress = nullptr;
  TPictureControl* Image2 = nullptr;
  TPictureControl* PromoImage = nullptr;
  TPictureControl* imgOnlineAdds = nullptr;

 protected:
  // The link request, which a window for tests may replace.
  virtual void RequestDownloadLink(bool& failed, std::string& reply);
  virtual std::string DownloadLinkServiceUrl() const;
  virtual std::string RegistryFolder() const;
  virtual mi::platform::TSignaturePolicy SignaturePolicy() const;
  // Asks with the "Confirm" box; true for Yes.
  virtual bool AskYesNo(const std::string& question);

 private:
  struct TProcedure;  // the window procedures, with access to the window
  friend struct TProcedure;
  // A control placed from the layout; a label sized from its text gives
  // only a place.
  struct TPlaced {
    HWND control;
    layout::TBox box;
    layout::TTextStyle style;
    bool sizedByText;
  };

  // wizard_pages.cpp
  void BuildPages();
  HWND AddPage();
  HWND AddControl(HWND page, const wchar_t* windowClass, const std::string& text, DWORD style, int id,
                  layout::TBox box, layout::TTextStyle textStyle = layout::kWindowText);
  HWND AddLabel(HWND page, const std::string& text, layout::TPlace place, layout::TTextStyle style);
  HWND AddLink(HWND page, const std::string& text, layout::TBox box, int id, layout::TTextStyle style);
  TPictureControl* AddPicture(HWND page, layout::TBox box, const char* name);
  void LoadLogos();
  void CreatePromotion();
  void LayOut();
  void OnDpiChanged(int dpi, const RECT& suggested);

  // main_window.cpp
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  // The label draws box's focus mark, which a box without a caption lacks.
  void MarkFocusBeside(HWND label, HWND box);
  void ProceedOrMoveOn(HWND box);
  // Enter where no control has the focus.
  void PressDefaultButton();
  // Visible (its page too) and enabled: the only controls keys act on.
  bool CanAct(HWND control) const;
  std::vector<HWND> TabStops() const;
  // Tab and Shift+Tab: the next or previous tab stop of the page.
  void MoveFocus(HWND from, bool backwards);
  // The focus on the active page's first tab stop, or on the window when it
  // has none.
  void FocusActivePage();
  // The same after a page change, while the window has the focus.
  void KeepFocusOnShow();
  void OpenReleaseNotes();
  void RunLater(std::function<void()> work);

  // window_flows.cpp
  TDownloadLinkFlow LinkFlow();
  TInstallSequence InstallSequence();
  void RunInstallSequence(const std::string& address, bool hookCancelButtons, unsigned long closeWindowId);

  std::vector<std::string> params_;
  TProductValues product_;
  bool updateMode_ = false;
  std::string title_;
  std::string headline_;
  std::string releaseNotesAddress_;

  HWND window_ = nullptr;
  int dpi_ = 96;
  std::unique_ptr<TWizardFonts> fonts_;
  HWND topPages_[static_cast<int>(TTopPage::kCount)] = {};
  HWND bottomPages_[static_cast<int>(TBottomPage::kCount)] = {};
  TTopPage top_ = TTopPage::kMain;
  TBottomPage bottom_ = TBottomPage::kInput;
  std::vector<TPlaced> placed_;
  std::unique_ptr<TPercentBar> prMain_;
  struct TPlacedPicture {
    std::unique_ptr<TPictureControl> control;
    layout::TBox box;
  };
  std::vector<TPlacedPicture> pictures_;
  std::unique_ptr<platform::TWin32CancelButton> cancelButton_;
  std::unique_ptr<platform::TWin32CancelButton> marqueeCancelButton_;
  std::unique_ptr<THintBalloon> hint_;
  std::unique_ptr<promo::TPromotion> promotion_;

  bool cancelPressed_ = false;
  bool needExitConfirmation_ = false;
  mi::analytics::THardwareIdCache hardwareId_;
  // The sequence in progress, which a confirmed exit stops.
  TRunningInstall runningInstall_;
  TOperationGate operation_;
  // Calls queued for later ask this whether the window is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mi::app
