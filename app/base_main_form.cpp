#include "app/base_main_form.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
// After wx/stattext.h, which it would otherwise cut short.
#include <wx/generic/stattextg.h>

#include "analytics/tracker.h"
#include "app/agreement_viewer.h"
#include "app/cancel_button.h"
#include "app/core/warning_text.h"
#include "app/core/wizard_layout.h"
#include "app/core/wizard_texts.h"
#include "app/field_hint.h"
#include "app/core/launch_mode.h"
#include "app/logo_picture.h"
#include "app/percent_gauge.h"
#include "app/sans_font.h"
#include "diag/exception_handler.h"
#include "platform/app_exception_event.h"
#include "cobranding/installer_cobranding.h"
#include "platform/linux/openssl_library.h"
#include "platform/process_exit.h"
#include "platform/resources.h"
#include "platform/shell_open.h"
#include "platform/temp_files.h"
#include "platform/warning_line.h"
#include "platform/wx/wx_picture.h"
#include "profile/constants.h"
#include "promo/wx/promotion.h"

namespace mi::app {

namespace {

using layout::kClientWidth;

wxPoint At(layout::TPlace place) { return {place.x, place.y}; }
wxPoint At(const layout::TBox& box) { return {box.x, box.y}; }
wxSize SizeOf(const layout::TBox& box) { return {box.width, box.height}; }
wxFont FontOf(layout::TTextStyle style) {
  return SansFont(style.pixels, style.bold, style.underlined, style.characterHeight);
}
constexpr int kMarqueePulseMs = 50;

wxPanel* AddPage(wxSimplebook* book) {
  auto* page = new wxPanel(book);
  book->AddPage(page, "");
  return page;
}

// Sized from the font's own metrics: the native best size is taken before
// the font applies.
void SetLabelFont(wxStaticText* label, const wxFont& font) {
  label->SetFont(font);
  const wxString text = label->GetLabelText();
  if (!text.empty()) label->SetSize(label->GetTextExtent(text) + wxSize(2, 2));
}

// A label in the window's font, for a page whose own font comes later.
wxStaticText* AddPlainLabel(wxWindow* parent, const std::string& text, wxPoint pos) {
  auto* label = new wxStaticText(parent, wxID_ANY, "", pos);
  // Shown literally: an "&" in a text is no accelerator.
  label->SetLabelText(wxString::FromUTF8(text));
  return label;
}

wxStaticText* AddLabel(wxWindow* parent, const std::string& text, wxPoint pos, const wxFont& font) {
  auto* label = AddPlainLabel(parent, text, pos);
  SetLabelFont(label, font);
  return label;
}

wxGenericStaticText* AddLinkLabel(wxWindow* parent, const std::string& text, wxPoint pos,
                                  wxSize size = wxDefaultSize) {
  long style = size == wxDefaultSize ? 0 : wxST_NO_AUTORESIZE;
  auto* link = new wxGenericStaticText(parent, wxID_ANY, wxString::FromUTF8(text), pos, size, style);
  link->SetCursor(wxCursor(wxCURSOR_HAND));
  return link;
}

bool IsEnterKey(const wxKeyEvent& event) {
  return event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
}

}  // namespace

TfmBaseMainForm::TfmBaseMainForm(std::vector<std::string> params)
    : wxFrame(nullptr, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      params_(std::move(params)) {
  SetFont(FontOf(layout::kWindowText));
  pcTop = new wxSimplebook(this, wxID_ANY, wxPoint(0, 0), wxSize(kClientWidth, 0));
  pcBottom = new wxSimplebook(this, wxID_ANY, wxPoint(0, 0), wxSize(kClientWidth, 0));
  BuildTopPages();
  BuildBottomPages();
  timerHideHint.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    HideFieldHint();
    timerHideHint.Stop();
  });
  timerPromo.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { timerPromoTimer(); });
  timerMarquee_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { prMainMarquee->Pulse(); });
}

TfmBaseMainForm::~TfmBaseMainForm() {
  timerHideHint.Stop();
  timerPromo.Stop();
  timerMarquee_.Stop();
  wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &TfmBaseMainForm::OnActivateApp, this);
  analytics::GetGoogleAnalyticTracker().SendEvent(analytics::TActionTypes::atClose, "Mini Installer");
  // Another window may be made in the same process (tests do); the profile
  // must not keep answering from this one.
  auto& constants = profile::TConstants::GetInstance();
  if (constants.ConstInterface() == this) constants.SetConstInterface(nullptr);
}

void TfmBaseMainForm::BuildTopPages() {
  tsMain = AddPage(pcTop);
  iMainLogo = new wxStaticBitmap(tsMain, wxID_ANY, wxNullBitmap, At(layout::kLogo), SizeOf(layout::kLogo));
  lbHeader = AddLabel(tsMain, layout::kHeaderText, At(layout::kHeader), FontOf(layout::kHeaderStyle));

  tsProgressTop = AddPage(pcTop);
  iLogoProgress =
      new wxStaticBitmap(tsProgressTop, wxID_ANY, wxNullBitmap, At(layout::kLogo), SizeOf(layout::kLogo));
  lblHeaderProgress =
      AddLabel(tsProgressTop, layout::kHeaderText, At(layout::kHeader), FontOf(layout::kHeaderStyle));
  lblTextProgress = AddPlainLabel(tsProgressTop, layout::kPleaseWaitText, At(layout::kPleaseWait));
  SetFontWhenShown(tsProgressTop, [this] { SetLabelFont(lblTextProgress, FontOf(layout::kPleaseWaitStyle)); });

  tsPromo = AddPage(pcTop);
  PromoImage = new wxStaticBitmap(tsPromo, wxID_ANY, wxNullBitmap, At(layout::kPromoPicture),
                                  SizeOf(layout::kPromoPicture));
  tsOnlineAdds = AddPage(pcTop);
  imgOnlineAdds = new wxStaticBitmap(tsOnlineAdds, wxID_ANY, wxNullBitmap, At(layout::kOnlineAd),
                                     SizeOf(layout::kOnlineAd));
  imgOnlineAdds->SetCursor(wxCursor(wxCURSOR_HAND));

  tsUpdate = AddPage(pcTop);
  Image2 = new wxStaticBitmap(tsUpdate, wxID_ANY, wxNullBitmap, At(layout::kUpdateLogo),
                              SizeOf(layout::kUpdateLogo));
  lUpdateMainLabel = new wxGenericStaticText(tsUpdate, wxID_ANY, "", At(layout::kUpdateHeadline),
                                             SizeOf(layout::kUpdateHeadline), wxST_NO_AUTORESIZE);
  wlOpenReleaseNotes = AddLinkLabel(tsUpdate, layout::kReleaseNotesText, At(layout::kReleaseNotesLink),
                                    SizeOf(layout::kReleaseNotesLink));
  SetFontWhenShown(tsUpdate, [this] {
    lUpdateMainLabel->SetFont(FontOf(layout::kUpdateHeadlineStyle));
    wlOpenReleaseNotes->SetFont(FontOf(layout::kReleaseNotesStyle));
  });
  wlOpenReleaseNotes->SetForegroundColour(wxColour(0, 0, 255));
  wlOpenReleaseNotes->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { OpenReleaseNotes(); });
}

void TfmBaseMainForm::BuildBottomPages() {
  tsInput = AddPage(pcBottom);
  chkAgreeWithLicense =
      new wxCheckBox(tsInput, wxID_ANY, "", At(layout::kLicenseBox), SizeOf(layout::kLicenseBox));
  lblLicenseAgreement = AddLinkLabel(tsInput, layout::kLicenseLinkText, At(layout::kLicenseLink));
  chkAgreeWithLevelAgreement =
      new wxCheckBox(tsInput, wxID_ANY, "", At(layout::kServiceLevelBox), SizeOf(layout::kServiceLevelBox));
  lblServiceLevelAgreement = AddLinkLabel(tsInput, layout::kServiceLevelLinkText, At(layout::kServiceLevelLink));
  btDownload =
      new wxButton(tsInput, wxID_ANY, layout::kProceedText, At(layout::kProceed), SizeOf(layout::kProceed));

  tsProgress = AddPage(pcBottom);
  lbProcess = AddLabel(tsProgress, "", At(layout::kProgressText), GetFont());
  prMain = new TPercentGauge(tsProgress, At(layout::kProgressBar), SizeOf(layout::kProgressBar));

  tsProgressMarq = AddPage(pcBottom);
  lbProgressMarguee = AddLabel(tsProgressMarq, "", At(layout::kProgressText), GetFont());
  prMainMarquee =
      new wxGauge(tsProgressMarq, wxID_ANY, 100, At(layout::kMarqueeBar), SizeOf(layout::kMarqueeBar));

  tsUpdateBottom = AddPage(pcBottom);
  btUpdateUpdateBottom = new wxButton(tsUpdateBottom, wxID_ANY, layout::kInstallUpdateText,
                                      At(layout::kInstallUpdate), SizeOf(layout::kInstallUpdate));
  btCancelUpdateBottom = new wxButton(tsUpdateBottom, wxID_ANY, layout::kCancelUpdateText,
                                      At(layout::kCancelUpdate), SizeOf(layout::kCancelUpdate));
  btUpdateUpdateBottom->DisableFocusFromKeyboard();
  btCancelUpdateBottom->DisableFocusFromKeyboard();
}

void TfmBaseMainForm::BindWindowEvents() {
  Bind(wxEVT_CLOSE_WINDOW, &TfmBaseMainForm::FormClose, this);
  // The window's own keys, before the control with the focus sees them.
  Bind(wxEVT_CHAR_HOOK, &TfmBaseMainForm::OnCharHook, this);
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    // Focus once the window is up and the loop has settled its layout.
    if (event.IsShown()) CallAfter(&TfmBaseMainForm::FocusFirstField);
    event.Skip();
  });

  // The hint belongs to the window's place and focus: it goes when either
  // changes, as a tooltip would.
  auto hideAndSkip = [this](wxEvent& event) {
    HideFieldHint();
    event.Skip();
  };
  Bind(wxEVT_KILL_FOCUS, hideAndSkip);
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    if (!event.GetActive()) HideFieldHint();
    event.Skip();
  });
  wxTheApp->Bind(wxEVT_ACTIVATE_APP, &TfmBaseMainForm::OnActivateApp, this);
  Bind(wxEVT_ICONIZE, hideAndSkip);
  Bind(wxEVT_MAXIMIZE, hideAndSkip);
  Bind(wxEVT_MOVE, hideAndSkip);
  Bind(wxEVT_MOVING, hideAndSkip);
  Bind(wxEVT_MOVE_START, hideAndSkip);

  btDownload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btDownloadClick(); });
  btDownload->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // Enter presses the button as Space does.
    if (IsEnterKey(event)) {
      btDownloadClick();
      return;
    }
    event.Skip();
  });
  for (wxCheckBox* box : {chkAgreeWithLicense, chkAgreeWithLevelAgreement}) {
    box->Bind(wxEVT_KEY_DOWN, &TfmBaseMainForm::CommonKeyDown, this);
    box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      HideFieldHint();
      event.Skip();
    });
  }
  tsInput->Bind(wxEVT_LEFT_DOWN, hideAndSkip);
  lblLicenseAgreement->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
    HideFieldHint();
    ShowLicenseAgreement(this);
  });
  lblServiceLevelAgreement->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
    HideFieldHint();
    ShowServiceLevelAgreement(this);
  });
  imgOnlineAdds->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { imgOnlineAddsClick(); });
  btUpdateUpdateBottom->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btUpdateUpdateBottomClick(); });
  btCancelUpdateBottom->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btCancelUpdateBottomClick(); });
}

void TfmBaseMainForm::OnActivateApp(wxActivateEvent& event) {
  HideFieldHint();
  event.Skip();
}

void TfmBaseMainForm::CreateCancelButtons() {
  constexpr layout::TBox cancel = layout::CancelBoxUnder(layout::kProgressBar);
  constexpr layout::TBox cancelMarquee = layout::CancelBoxUnder(layout::kMarqueeBar);
  FCancelButton = new TCancelButton(tsProgress, At(cancel), SizeOf(cancel));
  FCancelButton->SetClickHandler([this](TCancelButton& b) { CancelButtonClick(b); });
  FCancelMargButton = new TCancelButton(tsProgressMarq, At(cancelMarquee), SizeOf(cancelMarquee));
  FCancelMargButton->SetClickHandler([this](TCancelButton& b) { CancelMarqButtonClick(b); });
  FCancelMargButton->DisableFocusFromKeyboard();
}

void TfmBaseMainForm::FormCreate() {
  FNeedExitConfirmation = true;
  profile::TConstants::GetInstance().SetConstInterface(this);
  // The tracker and its id once the window is up: waiting for the hardware
  // id and starting the tracker would hold up the first paint. Queued before
  // anything that can send a hit, so every hit carries the id; a failure to
  // produce it is reported under the tracker's default id.
  CallAfter([this] {
    // The id, the hits and the signature check all need OpenSSL, which is
    // opened on first use: where it cannot be, nothing here can work, and
    // the program ends at once with the reason, as the loader would have.
    if (const platform::TStatus& openSsl = platform::OpenOpenSsl(); !openSsl) {
      platform::WriteWarningLine(openSsl.ErrorText());
      platform::EndProcess(1);
      return;
    }
    const std::string clientId = GetClientId();
    analytics::GetGoogleAnalyticTracker().SetClientID(clientId);
  });
  CreateCancelButtons();
  CreatePromotion();
  FUpdateMode = IsUpdateModeCommandLine(params_);
  platform::SetAppExceptionEvent(&diag::TExceptionHandler::OnException);
  BindWindowEvents();
  lbProcess->SetLabelText("");
  lbProgressMarguee->SetLabelText("");
  headline_ = UpdateHeadline(GetProductFullName(), ParamStr(3));
  releaseNotesAddress_ = mi::app::ReleaseNotesAddress(GetProductSiteUrl(), GetSetupProductCode());

  // The logo of the page that shows first now, the others' once it is up.
  wxStaticBitmap* firstLogo = FUpdateMode ? Image2 : iMainLogo;
  LoadLogo(firstLogo);

  if (FUpdateMode) {
    // Only the update page shows the headline; wrapping it measures each word
    // in the page's font.
    ApplyPageFonts(tsUpdate);
    lUpdateMainLabel->SetLabel(wxString::FromUTF8(headline_));
    lUpdateMainLabel->Wrap(lUpdateMainLabel->GetSize().x);
    ShowTopPage(tsUpdate);
    ShowBottomPage(tsUpdateBottom);
  } else {
    ShowBottomPage(tsInput);
    ShowTopPage(tsMain);
  }
  applicationTitle_ = mi::app::ApplicationTitle(GetProductFullName(), FUpdateMode);
  wxTheApp->SetAppDisplayName(wxString::FromUTF8(applicationTitle_));
  SetTitle(wxString::FromUTF8(applicationTitle_));
  Centre(wxBOTH);
  // Once the window is up: the hit's request and the fonts of pages not yet
  // seen would hold up the first paint.
  CallAfter([this, firstLogo] {
    analytics::GetGoogleAnalyticTracker().SendEvent(analytics::TActionTypes::atOpen, "Mini Installer");
    for (wxStaticBitmap* logo : {iMainLogo, iLogoProgress, Image2})
      if (logo != firstLogo) LoadLogo(logo);
    ApplyPageFonts(nullptr);
  });
}

void TfmBaseMainForm::LoadLogo(wxStaticBitmap* image) {
  if (!logo_.IsOk()) logo_ = LogoPicture(cobranding::GetInstallerCobranding()).ConvertToImage();
  // A partner's logo of any size stays in its box, in proportion.
  const layout::TBox& box = image == Image2 ? layout::kUpdateLogo : layout::kLogo;
  image->SetBitmap(platform::BitmapFittedInBox(logo_, SizeOf(box)));
}

std::string TfmBaseMainForm::GetHardwareId() { return fHardwareId.GetHardwareId(); }

std::string TfmBaseMainForm::GetClientId() {
  return analytics::ClientIdFor(GetHardwareId(), GetDownloadProductId());
}

std::string TfmBaseMainForm::ParamStr(std::size_t index) const {
  if (index == 0 || index > params_.size()) return "";
  return params_[index - 1];
}

// --- pages ---

wxWindow* TfmBaseMainForm::ActiveTopPage() const { return pcTop->GetCurrentPage(); }
wxWindow* TfmBaseMainForm::ActiveBottomPage() const { return pcBottom->GetCurrentPage(); }

void TfmBaseMainForm::SetFontWhenShown(wxWindow* page, std::function<void()> setFont) {
  pendingPageFonts_.emplace_back(page, std::move(setFont));
}

void TfmBaseMainForm::ApplyPageFonts(wxWindow* page) {
  auto pending = std::move(pendingPageFonts_);
  pendingPageFonts_.clear();
  for (auto& [forPage, setFont] : pending) {
    if (page == nullptr || forPage == page)
      setFont();
    else
      pendingPageFonts_.emplace_back(forPage, std::move(setFont));
  }
}

void TfmBaseMainForm::ShowTopPage(wxWindow* page) {
  ApplyPageFonts(page);
  pcTop->ChangeSelection(pcTop->FindPage(page));
  FitPageHeights();
}

void TfmBaseMainForm::ShowBottomPage(wxWindow* page) {
  if (ActiveBottomPage() == page) return;
  {
    pcBottom->Hide();
    struct TShowAgain {
      wxWindow* book;
      ~TShowAgain() { book->Show(); }
    } showAgain{pcBottom};
    pcBottom->ChangeSelection(pcBottom->FindPage(page));
    if (page == tsProgressMarq) {
      timerMarquee_.Start(kMarqueePulseMs);
    } else {
      timerMarquee_.Stop();
    }
    FitPageHeights();
  }
  // The focus follows the page: a control left on a hidden page would still
  // take keys.
  FocusActivePage();
}

void TfmBaseMainForm::FocusActivePage() {
  if (wxWindow* page = ActiveBottomPage()) {
    for (wxWindow* control : page->GetChildren()) {
      if (control->IsShown() && control->IsEnabled() && control->CanAcceptFocusFromKeyboard()) {
        control->SetFocus();
        return;
      }
    }
  }
  SetFocus();
}

bool TfmBaseMainForm::IsPageControl(const wxWindow* window) const {
  const wxWindow* page = window ? window->GetParent() : nullptr;
  return page && (page->GetParent() == pcTop || page->GetParent() == pcBottom);
}

void TfmBaseMainForm::PressDefaultButton() {
  // Proceed on the agreement page (with its check), Install on the update
  // page; the progress pages have none.
  if (ActiveBottomPage() == tsInput) {
    btDownloadClick();
  } else if (ActiveBottomPage() == tsUpdateBottom) {
    btUpdateUpdateBottomClick();
  }
}

void TfmBaseMainForm::OnCharHook(wxKeyEvent& event) {
  wxWindow* focus = FindFocus();
  const bool onControl = IsPageControl(focus);
  if (event.GetKeyCode() == WXK_ESCAPE) {
    Close();  // asks first
    return;
  }
  if (onControl && !(focus->IsShownOnScreen() && focus->IsEnabled())) {
    FocusActivePage();
    return;
  }
  if (IsEnterKey(event) && !onControl) {
    PressDefaultButton();
    return;
  }
  if (event.GetKeyCode() == WXK_F1 && (focus == chkAgreeWithLicense || focus == chkAgreeWithLevelAgreement)) {
    // The box's agreement, which its label opens for the mouse.
    HideFieldHint();
    if (focus == chkAgreeWithLicense) {
      ShowLicenseAgreement(this);
    } else {
      ShowServiceLevelAgreement(this);
    }
    return;
  }
  event.Skip();
}

void TfmBaseMainForm::FitPageHeights() {
  int top = pcTop->GetSize().y;
  int bottom = pcBottom->GetSize().y;
  if (wxWindow* page = ActiveTopPage()) top = GetTopPageHeight(page);
  if (wxWindow* page = ActiveBottomPage()) bottom = GetBottomPageHeight(page);
  // pcTop is aligned to the top, pcBottom to the bottom of the client area.
  pcTop->SetSize(0, 0, kClientWidth, top);
  pcBottom->SetSize(0, top, kClientWidth, bottom);
  SetClientSize(kClientWidth, top + bottom);
}

int TfmBaseMainForm::GetTopPageHeight(wxWindow* page) const {
  if (page == tsMain || page == tsProgressTop) return layout::kStartTopHeight;
  if (page == tsPromo || page == tsOnlineAdds) return layout::kPictureTopHeight;
  if (page == tsUpdate) return layout::kUpdateLogo.Bottom() + layout::kBottomMargin;
  return 0;
}

int TfmBaseMainForm::GetBottomPageHeight(wxWindow* page) const {
  auto below = [](wxWindow* control) {
    return control->GetPosition().y + control->GetSize().y + layout::kBottomMargin;
  };
  if (page == tsInput) return below(btDownload);
  if (page == tsProgress) return below(FCancelButton);
  if (page == tsProgressMarq) {
    return FCancelMargButton->IsShown() ? below(FCancelMargButton) : below(prMainMarquee);
  }
  if (page == tsUpdateBottom) return below(btCancelUpdateBottom);
  return pcBottom->GetSize().y;
}

// --- start pages ---

void TfmBaseMainForm::ReturnToStartPage(const std::string& text) { mi::app::ReturnToStartPage(*this, text); }

void TfmBaseMainForm::Warn(const std::string& text) {
  // The dialog shows a readable part; a reply of any size must not freeze it.
  wxMessageDialog dialog(this, wxString::FromUTF8(WarningDialogText(text)), kWarningCaption,
                         wxOK | wxICON_WARNING | wxCENTRE);
  dialog.ShowModal();
}

void TfmBaseMainForm::Inform(const std::string& text) {
  wxMessageDialog dialog(this, wxString::FromUTF8(text), kInformationCaption, wxOK | wxICON_INFORMATION | wxCENTRE);
  dialog.ShowModal();
}


// --- hints and agreements ---

TFieldHint& TfmBaseMainForm::FieldHint() {
  if (!hint_) hint_ = new TFieldHint(this);
  return *hint_;
}

void TfmBaseMainForm::ShowFieldHint(wxWindow* control, const std::string& text) {
  HideFieldHint();
  FieldHint().ShowAt(control, text);
  timerHideHint.Stop();
  timerHideHint.Start(kHintHideMs);
}

void TfmBaseMainForm::HideFieldHint() {
  if (hint_ && hint_->IsShowing()) hint_->HideHint();
}

bool TfmBaseMainForm::ValidateAgreements() {
  HideFieldHint();
  const TAgreementStop stop =
      FirstUnacceptedAgreement(chkAgreeWithLicense->GetValue(), chkAgreeWithLevelAgreement->GetValue());
  if (stop.box == TAgreementBox::kNone) return true;
  ShowFieldHint(stop.box == TAgreementBox::kLicense ? chkAgreeWithLicense : chkAgreeWithLevelAgreement, stop.hint);
  return false;
}

void TfmBaseMainForm::CommonKeyDown(wxKeyEvent& event) {
  if (!IsEnterKey(event)) {
    HideFieldHint();
    event.Skip();
    return;
  }
  // Enter never toggles a box: it proceeds when both are ticked and
  // otherwise moves on to the next control, as Tab would.
  if (chkAgreeWithLicense->GetValue() && chkAgreeWithLevelAgreement->GetValue()) {
    btDownloadClick();
    return;
  }
  auto* box = static_cast<wxWindow*>(event.GetEventObject());
  CallAfter([box] { box->Navigate(wxNavigationKeyEvent::IsForward); });
}

void TfmBaseMainForm::FocusFirstField() {
  if (ActiveBottomPage() != tsInput) return;
  if (chkAgreeWithLicense->IsShownOnScreen() && chkAgreeWithLicense->IsEnabled()) {
    chkAgreeWithLicense->SetFocus();
  }
}

void TfmBaseMainForm::OpenReleaseNotes() {
  // A refused address or a missing opener leaves the user on the page; there
  // is nothing more to tell than that nothing opened.
  if (const auto opened = platform::ShellOpenWebAddress(releaseNotesAddress_); !opened)
    platform::WriteWarningLine("The release notes could not be opened: " + opened.ErrorText());
}

// --- closing and cancelling ---

bool TfmBaseMainForm::AskYesNo(const std::string& question) {
  wxMessageDialog dialog(this, wxString::FromUTF8(question), kConfirmCaption, wxYES_NO | wxICON_QUESTION | wxCENTRE);
  return dialog.ShowModal() == wxID_YES;
}

bool TfmBaseMainForm::ConfirmCancel() {
  return AskYesNo(kCancelQuestion);
}

void TfmBaseMainForm::FormClose(wxCloseEvent& event) {
  if (FNeedExitConfirmation && !AskYesNo(kExitQuestion)) {
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
  }
  HideFieldHint();
  StopRunningDownload();
  // The setup file, too, on this way out: the process ends at once.
  platform::RemoveOwnTempFolder();
  platform::EndProcess(0);
  // Only a test's process ender returns; the window then stays as it was.
  if (event.CanVeto()) {
    event.Veto();
  } else {
    Destroy();
  }
}

void TfmBaseMainForm::CancelButtonClick(TCancelButton& button) {
  button.SetCancelConfirmed(ConfirmCancel());
  switch (ProgressCancelOutcome(button.CancelConfirmed(), FUpdateMode)) {
    case TProgressCancel::kNothing:
      break;
    case TProgressCancel::kCloseWindow:
      Close();
      break;
    case TProgressCancel::kStopStep:
      FCancelPressed = true;
      break;
  }
}

void TfmBaseMainForm::CancelMarqButtonClick(TCancelButton& button) {
  button.SetCancelConfirmed(ConfirmCancel());
  FCancelPressed = button.CancelConfirmed();
}

void TfmBaseMainForm::btCancelUpdateBottomClick() { Close(); }

}  // namespace mi::app
