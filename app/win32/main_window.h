#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/product_values.h"
#include "app/core/wizard_controller.h"
#include "app/core/wizard_layout.h"
#include "app/core/wizard_texts.h"
#include "app/core/wizard_view.h"
#include "app/win32/cancel_button.h"
#include "platform/png_decoder.h"
#include "platform/result.h"
#include "platform/win32/windows_api.h"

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
// balloon and the exit confirmation. It is the view of the wizard's
// controller, which decides what its handlers do, and of the flows it runs.
// UI thread only.
class TMainWindow : public IWizardView {
 public:
  explicit TMainWindow(std::vector<std::string> params,
                       TProductValues product = MerquillForCartora());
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
  void CloseWithoutConfirmation() override { controller_->CloseWithoutConfirmation(); }
  bool CancelPressed() const override { return controller_->CancelPressed(); }
  void SetCancelPressed(bool pressed) override { controller_->SetCancelPressed(pressed); }
  bool UpdateMode() const override { return controller_->UpdateMode(); }
  platform::ICancelButton* CancelButton() override { return cancelButton_.get(); }
  platform::ICancelButton* MarqueeCancelButton() override { return marqueeCancelButton_.get(); }
  TOperationGate& Operation() override { return controller_->Operation(); }
  void RequestClose() override { FormClose(); }
  bool Ticked(TAgreementBox box) const override;
  void ShowHint(TAgreementBox box, const std::string& text) override;
  void HideHint() override;
  void FocusAfter(TAgreementBox box) override;
  void SetHeadline(const std::string& text) override;
  void ShowAgreement(TAgreementBox box) override;

  // The wizard's decisions.
  TWizardController& Controller() { return *controller_; }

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

  bool ValidateAgreements() { return controller_->ValidateAgreements(); }
  const THintBalloon& Hint() const { return *hint_; }

  // Handlers, named as on the other view, each the controller's.
  void btDownloadClick() { controller_->Proceed(); }
  void btUpdateUpdateBottomClick() { controller_->InstallUpdate(); }
  void imgOnlineAddsClick();
  // The click-through address of the ad on show.
  const std::string& CurrentAddUrl() const;
  void CancelButtonClick() { controller_->CancelProgress(); }
  void CancelMarqButtonClick() { controller_->CancelMarquee(); }
  // The exit confirmation and the closing steps of WM_CLOSE.
  void FormClose() { controller_->Close(true); }
  void StopRunningDownload() { controller_->StopRunningDownload(); }

  const std::string& ApplicationTitle() const { return controller_->ApplicationTitle(); }
  const std::string& HeadlineText() const { return controller_->HeadlineText(); }
  const std::string& ReleaseNotesAddress() const { return controller_->ReleaseNotesAddress(); }
  // The installation's client id, built on the hardware id.
  virtual std::string GetClientId() { return controller_->OwnClientId(); }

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
  bool AskYesNo(const std::string& question) override;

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
  // The page windows, empty.
  void AddPages();
  // A page's controls, placed at the window's DPI; once.
  void BuildPage(TTopPage page);
  void BuildPage(TBottomPage page);
  // The pages the window does not show first, and the promotion: made once
  // the window is up, or at once where a flow needs them before.
  void BuildRemainingPages();
  HWND AddPage();
  HWND AddControl(HWND page, const wchar_t* windowClass, const std::string& text, DWORD style,
                  int id, layout::TBox box, layout::TTextStyle textStyle = layout::kWindowText);
  HWND AddLabel(HWND page, const std::string& text, layout::TPlace place, layout::TTextStyle style);
  HWND AddLink(HWND page, const std::string& text, layout::TBox box, int id,
               layout::TTextStyle style);
  TPictureControl* AddPicture(HWND page, layout::TBox box, const char* name);
  void CreatePromotion();
  // Every control, then the window's height.
  void LayOut();
  // The controls and pictures from these places in their lists on.
  void LayOut(std::size_t firstPlaced, std::size_t firstPicture);
  void OnDpiChanged(int dpi, const RECT& suggested);

  // main_window.cpp
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  // The label draws box's focus mark, which a box without a caption lacks.
  void MarkFocusBeside(HWND label, HWND box);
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
  HWND Box(TAgreementBox box) const;
  void RunLater(std::function<void()> work);

  std::unique_ptr<TWizardController> controller_;

  HWND window_ = nullptr;
  int dpi_ = 96;
  std::unique_ptr<TWizardFonts> fonts_;
  HWND topPages_[static_cast<int>(TTopPage::kCount)] = {};
  HWND bottomPages_[static_cast<int>(TBottomPage::kCount)] = {};
  bool topBuilt_[static_cast<int>(TTopPage::kCount)] = {};
  bool bottomBuilt_[static_cast<int>(TBottomPage::kCount)] = {};
  bool allBuilt_ = false;
  // Every logo control shows it.
  platform::TRgbaPicture logo_;
  TTopPage top_ = TTopPage::kMain;
  TBottomPage bottom_ = TBottomPage::kInput;
  std::vector<TPlaced> placed_;
  std::unique_ptr<TPercentBar> prMain_;
  struct TPlacedPicture {
    std::unique_ptr<TPictureControl> control;
    layout::TBox box;
  };
  std::vector<TPlacedPicture> pictures_;
  std::unique_ptr<TCancelButton> cancelButton_;
  std::unique_ptr<TCancelButton> marqueeCancelButton_;
  std::unique_ptr<THintBalloon> hint_;
  std::unique_ptr<promo::TPromotion> promotion_;

  // Calls queued for later ask this whether the window is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mi::app
