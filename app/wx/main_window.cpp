/*
 * Implements the wizard's frame as two stacked books of pages, pictures and headings above,
 * controls below, whose current pages together set the window's height. The constructor only
 * builds the pages; FormCreate must follow, as it makes the controller, the cancel buttons and the
 * event bindings. User events then go to the controller, which is given this window to work on.
 * Work that would delay the first paint, such as the fonts of later pages and the other logos, is
 * kept back until the event loop runs.
 */
#include "app/wx/main_window.h"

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

#include "app/core/warning_text.h"
#include "app/core/wizard_layout.h"
#include "app/core/wizard_texts.h"
#include "app/wx/agreement_viewer.h"
#include "app/wx/cancel_button.h"
#include "app/wx/hint_balloon.h"
#include "app/wx/logo_picture.h"
#include "app/wx/percent_bar.h"
#include "app/wx/sans_font.h"
#include "cobranding/installer_cobranding.h"
#include "platform/linux/openssl_library.h"
#include "platform/resources.h"
#include "platform/wx/wx_picture.h"
#include "promo/promotion.h"

namespace mi::app {

namespace {

using layout::kClientWidth;

wxPoint At(layout::TPlace place) {
  return {place.x, place.y};
}
wxPoint At(const layout::TBox& box) {
  return {box.x, box.y};
}
wxSize SizeOf(const layout::TBox& box) {
  return {box.width, box.height};
}
wxFont FontOf(layout::TTextStyle style) {
  return SansFont(style.pixels, style.bold, style.underlined, style.characterHeight);
}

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
  // A text measured at 100 by 20 gives a label of 102 by 22. An empty text has nothing to measure,
  // so the label keeps its size.
  if (!text.empty())
    label->SetSize(label->GetTextExtent(text) + wxSize(2, 2));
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
  // A caller that gives a size gets a label that stays in that box; without one the label fits
  // itself to its text.
  long style = size == wxDefaultSize ? 0 : wxST_NO_AUTORESIZE;
  auto* link =
      new wxGenericStaticText(parent, wxID_ANY, wxString::FromUTF8(text), pos, size, style);
  link->SetCursor(wxCursor(wxCURSOR_HAND));
  return link;
}

bool IsEnterKey(const wxKeyEvent& event) {
  return event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
}

}  // namespace

TMainWindow::TMainWindow(std::vector<std::string> params)
    : wxFrame(nullptr, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      params_(std::move(params)) {
  // Set before the pages are built, because BuildBottomPages hands GetFont() to the progress
  // labels.
  SetFont(FontOf(layout::kWindowText));
  // Both books start with no height. FitPageHeights gives them theirs when a page is shown.
  pcTop = new wxSimplebook(this, wxID_ANY, wxPoint(0, 0), wxSize(kClientWidth, 0));
  pcBottom = new wxSimplebook(this, wxID_ANY, wxPoint(0, 0), wxSize(kClientWidth, 0));
  BuildTopPages();
  BuildBottomPages();
  // The timer is started as a repeating one, so its first tick stops it.
  timerHideHint.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    HideFieldHint();
    timerHideHint.Stop();
  });
  timerMarquee_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { prMainMarquee->Pulse(); });
}

TMainWindow::~TMainWindow() {
  timerHideHint.Stop();
  timerMarquee_.Stop();
  // The application object outlives this window, so the handler that BindWindowEvents put on it is
  // taken off here.
  wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &TMainWindow::OnActivateApp, this);
  // The close hit, before the window's parts go.
  controller_.reset();
}

// Makes the upper pages with empty pictures; the logos are filled in later by LoadLogo. The two
// headers share one style and get their font at once, while the fonts of the other texts are
// queued with SetFontWhenShown until their page is needed.
void TMainWindow::BuildTopPages() {
  tsMain = AddPage(pcTop);
  iMainLogo =
      new wxStaticBitmap(tsMain, wxID_ANY, wxNullBitmap, At(layout::kLogo), SizeOf(layout::kLogo));
  lbHeader =
      AddLabel(tsMain, layout::kHeaderText, At(layout::kHeader), FontOf(layout::kHeaderStyle));

  tsProgressTop = AddPage(pcTop);
  iLogoProgress = new wxStaticBitmap(tsProgressTop, wxID_ANY, wxNullBitmap, At(layout::kLogo),
                                     SizeOf(layout::kLogo));
  lblHeaderProgress = AddLabel(tsProgressTop, layout::kHeaderText, At(layout::kHeader),
                               FontOf(layout::kHeaderStyle));
  lblTextProgress = AddPlainLabel(tsProgressTop, layout::kPleaseWaitText, At(layout::kPleaseWait));
  SetFontWhenShown(tsProgressTop,
                   [this] { SetLabelFont(lblTextProgress, FontOf(layout::kPleaseWaitStyle)); });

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
  // The fixed size matters: SetHeadline wraps to this control's width, and a label that shrank to
  // its empty text would leave no width to wrap to.
  lUpdateMainLabel = new wxGenericStaticText(tsUpdate, wxID_ANY, "", At(layout::kUpdateHeadline),
                                             SizeOf(layout::kUpdateHeadline), wxST_NO_AUTORESIZE);
  wlOpenReleaseNotes =
      AddLinkLabel(tsUpdate, layout::kReleaseNotesText, At(layout::kReleaseNotesLink),
                   SizeOf(layout::kReleaseNotesLink));
  SetFontWhenShown(tsUpdate, [this] {
    lUpdateMainLabel->SetFont(FontOf(layout::kUpdateHeadlineStyle));
    wlOpenReleaseNotes->SetFont(FontOf(layout::kReleaseNotesStyle));
  });
  wlOpenReleaseNotes->SetForegroundColour(
      wxColour(layout::kLinkColour.red, layout::kLinkColour.green, layout::kLinkColour.blue));
  // The controller does not exist yet while the pages are built, so it is looked up at the click
  // and not captured here.
  wlOpenReleaseNotes->Bind(wxEVT_LEFT_DOWN,
                           [this](wxMouseEvent&) { Controller().OpenReleaseNotes(); });
}

void TMainWindow::BuildBottomPages() {
  tsInput = AddPage(pcBottom);
  chkAgreeWithLicense =
      new wxCheckBox(tsInput, wxID_ANY, "", At(layout::kLicenseBox), SizeOf(layout::kLicenseBox));
  lblLicenseAgreement = AddLinkLabel(tsInput, layout::kLicenseLinkText, At(layout::kLicenseLink));
  chkAgreeWithLevelAgreement = new wxCheckBox(tsInput, wxID_ANY, "", At(layout::kServiceLevelBox),
                                              SizeOf(layout::kServiceLevelBox));
  lblServiceLevelAgreement =
      AddLinkLabel(tsInput, layout::kServiceLevelLinkText, At(layout::kServiceLevelLink));
  btDownload = new wxButton(tsInput, wxID_ANY, layout::kProceedText, At(layout::kProceed),
                            SizeOf(layout::kProceed));

  tsProgress = AddPage(pcBottom);
  lbProcess = AddLabel(tsProgress, "", At(layout::kProgressText), GetFont());
  prMain = new TPercentBar(tsProgress, At(layout::kProgressBar), SizeOf(layout::kProgressBar));

  tsProgressMarq = AddPage(pcBottom);
  lbProgressMarguee = AddLabel(tsProgressMarq, "", At(layout::kProgressText), GetFont());
  prMainMarquee = new wxGauge(tsProgressMarq, wxID_ANY, 100, At(layout::kMarqueeBar),
                              SizeOf(layout::kMarqueeBar));

  tsUpdateBottom = AddPage(pcBottom);
  btUpdateUpdateBottom = new wxButton(tsUpdateBottom, wxID_ANY, layout::kInstallUpdateText,
                                      At(layout::kInstallUpdate), SizeOf(layout::kInstallUpdate));
  btCancelUpdateBottom = new wxButton(tsUpdateBottom, wxID_ANY, layout::kCancelUpdateText,
                                      At(layout::kCancelUpdate), SizeOf(layout::kCancelUpdate));
  // With neither button open to keyboard focus, FocusActivePage finds no control on this page and
  // focuses the window itself. Enter then reaches PressDefaultButton through OnCharHook instead of
  // pressing whichever button had the focus.
  btUpdateUpdateBottom->DisableFocusFromKeyboard();
  btCancelUpdateBottom->DisableFocusFromKeyboard();
}

// Called from FormCreate once the controller is made, since many of these handlers go straight to
// it. Handlers that only watch an event call Skip, so that wx still does its own work with it.
void TMainWindow::BindWindowEvents() {
  Bind(wxEVT_CLOSE_WINDOW, &TMainWindow::FormClose, this);
  // The window's own keys, before the control with the focus sees them.
  Bind(wxEVT_CHAR_HOOK, &TMainWindow::OnCharHook, this);
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    // Focus once the window is up and the loop has settled its layout.
    if (event.IsShown())
      CallAfter(&TMainWindow::FocusFirstField);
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
    if (!event.GetActive())
      HideFieldHint();
    event.Skip();
  });
  wxTheApp->Bind(wxEVT_ACTIVATE_APP, &TMainWindow::OnActivateApp, this);
  Bind(wxEVT_ICONIZE, hideAndSkip);
  Bind(wxEVT_MAXIMIZE, hideAndSkip);
  Bind(wxEVT_MOVE, hideAndSkip);
  Bind(wxEVT_MOVING, hideAndSkip);
  Bind(wxEVT_MOVE_START, hideAndSkip);

  btDownload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btDownloadClick(); });
  btDownload->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // Enter presses the button as Space does.
    if (IsEnterKey(event)) {
      // The key is not skipped, so the button's own key handling does not act on it as well.
      btDownloadClick();
      return;
    }
    event.Skip();
  });
  for (wxCheckBox* box : {chkAgreeWithLicense, chkAgreeWithLevelAgreement}) {
    // Both boxes share one handler, which tells them apart by the event's object.
    box->Bind(wxEVT_KEY_DOWN, &TMainWindow::CommonKeyDown, this);
    box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
      HideFieldHint();
      event.Skip();
    });
  }
  tsInput->Bind(wxEVT_LEFT_DOWN, hideAndSkip);
  lblLicenseAgreement->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
    Controller().OpenAgreement(TAgreementBox::kLicense);
  });
  lblServiceLevelAgreement->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
    Controller().OpenAgreement(TAgreementBox::kServiceLevel);
  });
  imgOnlineAdds->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { imgOnlineAddsClick(); });
  btUpdateUpdateBottom->Bind(wxEVT_BUTTON,
                             [this](wxCommandEvent&) { btUpdateUpdateBottomClick(); });
  btCancelUpdateBottom->Bind(wxEVT_BUTTON,
                             [this](wxCommandEvent&) { btCancelUpdateBottomClick(); });
}

void TMainWindow::OnActivateApp(wxActivateEvent& event) {
  HideFieldHint();
  event.Skip();
}

// GetBottomPageHeight measures from these buttons, so they must exist before a progress page is
// shown. Each box is derived from the bar above it, so a button follows its bar when the layout
// changes.
void TMainWindow::CreateCancelButtons() {
  constexpr layout::TBox cancel = layout::CancelBoxUnder(layout::kProgressBar);
  constexpr layout::TBox cancelMarquee = layout::CancelBoxUnder(layout::kMarqueeBar);
  FCancelButton = new TCancelButton(tsProgress, At(cancel), SizeOf(cancel));
  FCancelButton->SetClickHandler([this](TCancelButton& b) { CancelButtonClick(b); });
  FCancelMargButton = new TCancelButton(tsProgressMarq, At(cancelMarquee), SizeOf(cancelMarquee));
  FCancelMargButton->SetClickHandler([this](TCancelButton& b) { CancelMarqButtonClick(b); });
  FCancelMargButton->DisableFocusFromKeyboard();
}

// The values are passed by position, so their order here must follow the one TProductValues
// expects.
TProductValues TMainWindow::ProductValues() const {
  return {GetMiniInstallerName(), GetSetupProductCode(), GetDownloadProductId(),
          GetProductFullName(),   GetProductExeName(),   GetSetupAppId(),
          GetProductSiteUrl(),    GetAdZoneUrl(),        GetTrackingId()};
}

// Finishes what the constructor began, and runs once: params_ is moved into the controller and is
// not filled again. The steps depend on their order. The controller comes first, then the cancel
// buttons that the page heights need, then the bindings, and only then the first pages.
void TMainWindow::FormCreate() {
  controller_ = std::make_unique<TWizardController>(*this, std::move(params_), ProductValues());
  // The seams are in place before Start, so anything it sets going can already use them. Those
  // that call this window's methods hold a plain this, which is why the destructor drops the
  // controller while the window is still whole.
  TWizardController::TSeams& seams = controller_->seams;
  seams.requestLink = [this](bool& failed, std::string& reply) {
    RequestDownloadLink(failed, reply);
  };
  seams.serviceUrl = [this] { return DownloadLinkServiceUrl(); };
  seams.registryFolder = [this] { return RegistryFolder(); };
  seams.signaturePolicy = [this] { return SignaturePolicy(); };
  // The id, the hits and the signature check all need OpenSSL, which is
  // opened on first use: where it cannot be, nothing here can work, and the
  // program ends at once with the reason, as the loader would have.
  seams.openLibraries = []() -> const platform::TStatus& { return platform::OpenOpenSsl(); };
  controller_->Start();
  CreateCancelButtons();
  CreatePromotion();
  BindWindowEvents();
  lbProcess->SetLabelText("");
  lbProgressMarguee->SetLabelText("");

  // The logo of the page that shows first now, the others' once it is up.
  wxStaticBitmap* firstLogo = UpdateMode() ? Image2 : iMainLogo;
  LoadLogo(firstLogo);
  controller_->ShowFirstPages();
  const wxString title = wxString::FromUTF8(controller_->ApplicationTitle());
  wxTheApp->SetAppDisplayName(title);
  SetTitle(title);
  Centre(wxBOTH);
  // Once the window is up: the hit's request and the fonts of pages not yet
  // seen would hold up the first paint.
  CallAfter([this, firstLogo] {
    controller_->WindowUp();
    for (wxStaticBitmap* logo : {iMainLogo, iLogoProgress, Image2})
      if (logo != firstLogo)
        LoadLogo(logo);
    // A null page stands for all pages, so every font still waiting is set now.
    ApplyPageFonts(nullptr);
  });
}

void TMainWindow::LoadLogo(wxStaticBitmap* image) {
  // The picture is fetched once and kept as an image; each of the three logos is then scaled from
  // that copy to its own box.
  if (!logo_.IsOk())
    logo_ = LogoPicture(cobranding::GetInstallerCobranding()).ConvertToImage();
  // A partner's logo of any size stays in its box, in proportion.
  const layout::TBox& box = image == Image2 ? layout::kUpdateLogo : layout::kLogo;
  image->SetBitmap(platform::BitmapFittedInBox(logo_, SizeOf(box)));
}

// --- pages ---

wxWindow* TMainWindow::ActiveTopPage() const {
  return pcTop->GetCurrentPage();
}
wxWindow* TMainWindow::ActiveBottomPage() const {
  return pcBottom->GetCurrentPage();
}

// Queues font work for a page. ApplyPageFonts runs it when the page is about to show, or after
// start-up, whichever comes first.
void TMainWindow::SetFontWhenShown(wxWindow* page, std::function<void()> setFont) {
  pendingPageFonts_.emplace_back(page, std::move(setFont));
}

void TMainWindow::ApplyPageFonts(wxWindow* page) {
  // The list is moved out first, so entries for other pages can be put back while the old list is
  // being walked. With entries waiting for tsProgressTop and tsUpdate, a call for tsUpdate runs
  // one and keeps the other. Whatever has run is gone, so no entry runs twice.
  auto pending = std::move(pendingPageFonts_);
  pendingPageFonts_.clear();
  for (auto& [forPage, setFont] : pending) {
    if (page == nullptr || forPage == page)
      setFont();
    else
      pendingPageFonts_.emplace_back(forPage, std::move(setFont));
  }
}

// Fonts come first, so the page appears with its labels already at their final size. The heights
// come last, because FitPageHeights asks which page is current.
void TMainWindow::ShowTopPage(wxWindow* page) {
  ApplyPageFonts(page);
  pcTop->ChangeSelection(pcTop->FindPage(page));
  FitPageHeights();
}

// Switches the lower page. Asking for the page already shown changes nothing, so the focus and the
// marquee are left alone.
void TMainWindow::ShowBottomPage(wxWindow* page) {
  if (ActiveBottomPage() == page)
    return;
  {
    // The book is hidden while its page and size change, so the steps between are not seen. The
    // guard shows it again at the end of the block, on an exception too, and before the focus is
    // moved into it.
    pcBottom->Hide();
    struct TShowAgain {
      wxWindow* book;
      ~TShowAgain() { book->Show(); }
    } showAgain{pcBottom};
    pcBottom->ChangeSelection(pcBottom->FindPage(page));
    // The marquee timer runs only while its page is the current one.
    if (page == tsProgressMarq) {
      timerMarquee_.Start(layout::kMarqueeStepMs);
    } else {
      timerMarquee_.Stop();
    }
    FitPageHeights();
  }
  // The focus follows the page: a control left on a hidden page would still
  // take keys.
  FocusActivePage();
}

// Takes the first child, in order of creation, that is shown, enabled and open to keyboard focus.
void TMainWindow::FocusActivePage() {
  if (wxWindow* page = ActiveBottomPage()) {
    for (wxWindow* control : page->GetChildren()) {
      if (control->IsShown() && control->IsEnabled() && control->CanAcceptFocusFromKeyboard()) {
        control->SetFocus();
        return;
      }
    }
  }
  // With no such control the window takes the focus itself, so that OnCharHook still gets Escape
  // and Enter.
  SetFocus();
}

// True only for a direct child of a page. For btDownload the parent is tsInput, whose parent is
// pcBottom, so it counts. For tsInput itself the parent is pcBottom, whose parent is the frame, so
// it does not. Null and the frame itself give false as well.
bool TMainWindow::IsPageControl(const wxWindow* window) const {
  const wxWindow* page = window ? window->GetParent() : nullptr;
  return page && (page->GetParent() == pcTop || page->GetParent() == pcBottom);
}

// The progress pages have no default button, so Enter does nothing there.
void TMainWindow::PressDefaultButton() {
  if (ActiveBottomPage() == tsInput) {
    Controller().PressDefaultButton(TWizardPage::kStart);
  } else if (ActiveBottomPage() == tsUpdateBottom) {
    Controller().PressDefaultButton(TWizardPage::kUpdate);
  }
}

// Sees each key before the focused control, and the order of the tests counts. Escape works
// wherever the focus is. A stale focus is repaired next, so the tests after it deal with a control
// that can be used, or with none.
void TMainWindow::OnCharHook(wxKeyEvent& event) {
  wxWindow* focus = FindFocus();
  const bool onControl = IsPageControl(focus);
  if (event.GetKeyCode() == WXK_ESCAPE) {
    Close();  // asks first
    return;
  }
  if (onControl && !(focus->IsShownOnScreen() && focus->IsEnabled())) {
    // The key is used up by moving the focus, so the hidden or disabled control does not act on
    // it.
    FocusActivePage();
    return;
  }
  // Enter on a page's control is left to that control, such as the boxes' CommonKeyDown; only
  // without one does it press the default button.
  if (IsEnterKey(event) && !onControl) {
    PressDefaultButton();
    return;
  }
  if (event.GetKeyCode() == WXK_F1 &&
      (focus == chkAgreeWithLicense || focus == chkAgreeWithLevelAgreement)) {
    // The box's agreement, which its label opens for the mouse.
    Controller().OpenAgreement(focus == chkAgreeWithLicense ? TAgreementBox::kLicense
                                                            : TAgreementBox::kServiceLevel);
    return;
  }
  event.Skip();
}

// Stacks the books and fits the window around them. With a top of 250 and a bottom of 90, the
// lower book starts at 250 and the client area is 340 high. A book without a current page keeps
// the height it has.
void TMainWindow::FitPageHeights() {
  int top = pcTop->GetSize().y;
  int bottom = pcBottom->GetSize().y;
  if (wxWindow* page = ActiveTopPage())
    top = GetTopPageHeight(page);
  if (wxWindow* page = ActiveBottomPage())
    bottom = GetBottomPageHeight(page);
  // pcTop is aligned to the top, pcBottom to the bottom of the client area.
  pcTop->SetSize(0, 0, kClientWidth, top);
  pcBottom->SetSize(0, top, kClientWidth, bottom);
  SetClientSize(kClientWidth, top + bottom);
}

int TMainWindow::GetTopPageHeight(wxWindow* page) const {
  if (page == tsMain || page == tsProgressTop)
    return layout::kStartTopHeight;
  if (page == tsPromo || page == tsOnlineAdds)
    return layout::kPictureTopHeight;
  if (page == tsUpdate)
    return layout::kUpdateLogo.Bottom() + layout::kBottomMargin;
  // A page not named above, or none, takes no height.
  return 0;
}

int TMainWindow::GetBottomPageHeight(wxWindow* page) const {
  // A control at 40 that is 25 high ends at 65, and the bottom margin is added to that.
  auto below = [](wxWindow* control) {
    return control->GetPosition().y + control->GetSize().y + layout::kBottomMargin;
  };
  if (page == tsInput)
    return below(btDownload);
  if (page == tsProgress)
    return below(FCancelButton);
  if (page == tsProgressMarq) {
    // This page's cancel button can be hidden, and the page then ends below the bar. A change of
    // its visibility reaches the window's height at the next FitPageHeights.
    return FCancelMargButton->IsShown() ? below(FCancelMargButton) : below(prMainMarquee);
  }
  if (page == tsUpdateBottom)
    return below(btCancelUpdateBottom);
  return pcBottom->GetSize().y;
}

// --- start pages ---

void TMainWindow::ReturnToStartPage(const std::string& text) {
  // Qualified, because inside the class the plain name would find this member and not the free
  // function.
  mi::app::ReturnToStartPage(*this, text);
}

void TMainWindow::Warn(const std::string& text) {
  // The dialog shows a readable part; a reply of any size must not freeze it.
  wxMessageDialog dialog(this, wxString::FromUTF8(WarningDialogText(text)), kWarningCaption,
                         wxOK | wxICON_WARNING | wxCENTRE);
  dialog.ShowModal();
}

void TMainWindow::Inform(const std::string& text) {
  wxMessageDialog dialog(this, wxString::FromUTF8(text), kInformationCaption,
                         wxOK | wxICON_INFORMATION | wxCENTRE);
  dialog.ShowModal();
}

// --- hints and agreements ---

THintBalloon& TMainWindow::Hint() {
  // Made on first use as a child of this window, which frees it. HideFieldHint tests the pointer
  // itself, so hiding never creates a balloon.
  if (!hint_)
    hint_ = new THintBalloon(this);
  return *hint_;
}

void TMainWindow::ShowFieldHint(wxWindow* control, const std::string& text) {
  HideFieldHint();
  Hint().ShowAt(control, text);
  // HideFieldHint leaves the timer running. Starting it afresh gives this hint its full time,
  // where an earlier hint's countdown could cut it short.
  timerHideHint.Stop();
  timerHideHint.Start(kHintHideMs);
}

void TMainWindow::HideFieldHint() {
  if (hint_ && hint_->IsShowing())
    hint_->HideHint();
}

wxCheckBox* TMainWindow::Box(TAgreementBox box) const {
  return box == TAgreementBox::kLicense ? chkAgreeWithLicense : chkAgreeWithLevelAgreement;
}

bool TMainWindow::Ticked(TAgreementBox box) const {
  return Box(box)->GetValue();
}

void TMainWindow::ShowHint(TAgreementBox box, const std::string& text) {
  ShowFieldHint(Box(box), text);
}

void TMainWindow::FocusAfter(TAgreementBox box) {
  wxWindow* control = Box(box);
  // Waits for the loop, so the focus moves on only after the event in progress has been handled.
  CallAfter([control] { control->Navigate(wxNavigationKeyEvent::IsForward); });
}

void TMainWindow::SetHeadline(const std::string& text) {
  // Wrapping it measures each word in the page's font.
  ApplyPageFonts(tsUpdate);
  lUpdateMainLabel->SetLabel(wxString::FromUTF8(text));
  // Wrap writes line breaks into the label itself, so it has to follow each new text.
  lUpdateMainLabel->Wrap(lUpdateMainLabel->GetSize().x);
}

void TMainWindow::ShowAgreement(TAgreementBox box) {
  if (box == TAgreementBox::kLicense) {
    ShowLicenseAgreement(this);
  } else {
    ShowServiceLevelAgreement(this);
  }
}

// Any key but Enter hides the hint and goes on to the box, so Space still ticks it. Enter is kept
// from the box and handed to the controller, which decides what follows.
void TMainWindow::CommonKeyDown(wxKeyEvent& event) {
  if (!IsEnterKey(event)) {
    HideFieldHint();
    event.Skip();
    return;
  }
  Controller().EnterOnBox(event.GetEventObject() == chkAgreeWithLicense
                              ? TAgreementBox::kLicense
                              : TAgreementBox::kServiceLevel);
}

void TMainWindow::FocusFirstField() {
  // This runs from the loop after the window is shown, when another page may be current, as in
  // update mode; the focus is then left where it is.
  if (ActiveBottomPage() != tsInput)
    return;
  if (chkAgreeWithLicense->IsShownOnScreen() && chkAgreeWithLicense->IsEnabled()) {
    chkAgreeWithLicense->SetFocus();
  }
}

// --- closing and cancelling ---

bool TMainWindow::AskYesNo(const std::string& question) {
  wxMessageDialog dialog(this, wxString::FromUTF8(question), kConfirmCaption,
                         wxYES_NO | wxICON_QUESTION | wxCENTRE);
  // Only Yes gives true; any other way out of the dialog counts as a no.
  return dialog.ShowModal() == wxID_YES;
}

// The controller decides whether to close, and is told if the close may be refused; false keeps
// the window open.
void TMainWindow::FormClose(wxCloseEvent& event) {
  if (!Controller().Close(event.CanVeto())) {
    event.Veto();
    return;
  }
  // Only a test's process ender returns; the window then stays as it was.
  if (event.CanVeto()) {
    event.Veto();
  } else {
    // This handler does not skip the event, so wx's own close handling never runs and the window
    // has to be destroyed here.
    Destroy();
  }
}

}  // namespace mi::app
