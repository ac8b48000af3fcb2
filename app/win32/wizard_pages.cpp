// The window's pages and controls, placed from the layout table at the
// window's DPI, and placed again when the DPI changes.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <algorithm>

#include "app/core/wizard_layout.h"
#include "app/core/wizard_logo.h"
#include "app/win32/dpi_scale.h"
#include "app/win32/main_window.h"
#include "app/win32/percent_bar.h"
#include "app/win32/picture_control.h"
#include "app/win32/wizard_fonts.h"
#include "app/win32/wizard_ids.h"
#include "cobranding/installer_cobranding.h"
#include "platform/win32/wide_text.h"

namespace mi::app {

namespace {

layout::TBox BoxAt(layout::TPlace place) {
  return {place.x, place.y, 0, 0};
}
// The agreement links: the window's text, underlined.
constexpr layout::TTextStyle kAgreementLinkStyle{layout::kWindowText.pixels, false, true,
                                                 layout::kWindowText.characterHeight};

}  // namespace

HWND TMainWindow::AddPage() {
  HWND page = ::CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0,
                                0, 0, 0, window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  return page;
}

HWND TMainWindow::AddControl(HWND page, const wchar_t* windowClass, const std::string& text,
                             DWORD style, int id, layout::TBox box, layout::TTextStyle textStyle) {
  HWND control = ::CreateWindowExW(0, windowClass, platform::Widen(text).c_str(),
                                   WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, page,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  if (control)
    placed_.push_back({control, box, textStyle, box.width == 0});
  return control;
}

HWND TMainWindow::AddLabel(HWND page, const std::string& text, layout::TPlace place,
                           layout::TTextStyle style) {
  // Shown literally: an "&" in a text is no accelerator.
  return AddControl(page, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, BoxAt(place), style);
}

HWND TMainWindow::AddLink(HWND page, const std::string& text, layout::TBox box, int id,
                          layout::TTextStyle style) {
  HWND link = AddControl(page, L"STATIC", text, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, id, box, style);
  // Blue, with the hand cursor (the page's procedure).
  if (link)
    ::SetPropW(link, kLinkProperty, reinterpret_cast<HANDLE>(1));
  return link;
}

TPictureControl* TMainWindow::AddPicture(HWND page, layout::TBox box, const char* name) {
  auto picture = std::make_unique<TPictureControl>(page, box.x, box.y, box.width, box.height);
  // The name a screen reader reads.
  if (picture->Handle())
    ::SetWindowTextW(picture->Handle(), platform::Widen(name).c_str());
  pictures_.push_back({std::move(picture), box});
  return pictures_.back().control.get();
}

void TMainWindow::LoadLogos() {
  const platform::TRgbaPicture logo = WizardLogo(cobranding::GetInstallerCobranding());
  for (TPictureControl* image : {iMainLogo, iLogoProgress, Image2})
    image->SetPicture(logo);
}

void TMainWindow::BuildPages() {
  for (auto& page : topPages_)
    page = AddPage();
  for (auto& page : bottomPages_)
    page = AddPage();

  HWND main = Page(TTopPage::kMain);
  iMainLogo = AddPicture(main, layout::kLogo, "Logo");
  lbHeader = AddLabel(main, layout::kHeaderText, layout::kHeader, layout::kHeaderStyle);
  HWND progressTop = Page(TTopPage::kProgressTop);
  iLogoProgress = AddPicture(progressTop, layout::kLogo, "Logo");
  lblHeaderProgress =
      AddLabel(progressTop, layout::kHeaderText, layout::kHeader, layout::kHeaderStyle);
  lblTextProgress =
      AddLabel(progressTop, layout::kPleaseWaitText, layout::kPleaseWait, layout::kPleaseWaitStyle);
  PromoImage = AddPicture(Page(TTopPage::kPromo), layout::kPromoPicture, "Promotion");
  imgOnlineAdds = AddPicture(Page(TTopPage::kOnlineAds), layout::kOnlineAd, "Advertisement");
  HWND update = Page(TTopPage::kUpdate);
  Image2 = AddPicture(update, layout::kUpdateLogo, "Logo");
  lUpdateMainLabel = AddControl(update, L"STATIC", "", SS_LEFT | SS_NOPREFIX, 0,
                                layout::kUpdateHeadline, layout::kUpdateHeadlineStyle);
  wlOpenReleaseNotes = AddLink(update, layout::kReleaseNotesText, layout::kReleaseNotesLink,
                               kIdReleaseNotes, layout::kReleaseNotesStyle);

  // The agreement page in tab order: each link label comes just before its
  // box, which a screen reader then reads as the box's name.
  HWND input = Page(TBottomPage::kInput);
  lblLicenseAgreement = AddLink(input, layout::kLicenseLinkText, BoxAt(layout::kLicenseLink),
                                kIdLicenseLink, kAgreementLinkStyle);
  chkAgreeWithLicense =
      AddControl(input, L"BUTTON", "", BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP | WS_GROUP,
                 kIdLicenseBox, layout::kLicenseBox);
  lblServiceLevelAgreement =
      AddLink(input, layout::kServiceLevelLinkText, BoxAt(layout::kServiceLevelLink),
              kIdServiceLevelLink, kAgreementLinkStyle);
  chkAgreeWithLevelAgreement =
      AddControl(input, L"BUTTON", "", BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP | WS_GROUP,
                 kIdServiceLevelBox, layout::kServiceLevelBox);
  btDownload = AddControl(input, L"BUTTON", layout::kProceedText,
                          BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kIdProceed, layout::kProceed);
  MarkFocusBeside(lblLicenseAgreement, chkAgreeWithLicense);
  MarkFocusBeside(lblServiceLevelAgreement, chkAgreeWithLevelAgreement);

  HWND progress = Page(TBottomPage::kProgress);
  lbProcess = AddLabel(progress, "", layout::kProgressText, layout::kWindowText);
  prMain_ = std::make_unique<TPercentBar>(progress, RECT{});
  if (prMain_->Handle())
    placed_.push_back({prMain_->Handle(), layout::kProgressBar, layout::kWindowText, false});
  btCancel = AddControl(progress, L"BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP,
                        kIdProgressCancel, layout::CancelBoxUnder(layout::kProgressBar));

  HWND marquee = Page(TBottomPage::kMarquee);
  lbProgressMarguee = AddLabel(marquee, "", layout::kProgressText, layout::kWindowText);
  prMainMarquee = AddControl(marquee, PROGRESS_CLASSW, "", PBS_MARQUEE, 0, layout::kMarqueeBar);
  // Not a tab stop, as on the other view: the page has nothing to move to.
  btCancelMarquee = AddControl(marquee, L"BUTTON", "Cancel", BS_PUSHBUTTON, kIdMarqueeCancel,
                               layout::CancelBoxUnder(layout::kMarqueeBar));

  HWND updateBottom = Page(TBottomPage::kUpdateBottom);
  btUpdateUpdateBottom = AddControl(updateBottom, L"BUTTON", layout::kInstallUpdateText,
                                    BS_PUSHBUTTON, kIdInstallUpdate, layout::kInstallUpdate);
  btCancelUpdateBottom = AddControl(updateBottom, L"BUTTON", layout::kCancelUpdateText,
                                    BS_PUSHBUTTON, kIdCancelUpdate, layout::kCancelUpdate);

  cancelButton_ = std::make_unique<TCancelButton>(btCancel);
  marqueeCancelButton_ = std::make_unique<TCancelButton>(btCancelMarquee);
}

void TMainWindow::LayOut() {
  HDC dc = ::GetDC(window_);
  for (const TPlaced& placed : placed_) {
    HFONT font = fonts_->Of(placed.style);
    ::SendMessageW(placed.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT box = ScaleBox(placed.box, dpi_);
    if (placed.sizedByText && dc) {
      // Sized from the font's own metrics, as the other view does.
      const int length = ::GetWindowTextLengthW(placed.control);
      std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
      ::GetWindowTextW(placed.control, text.data(), length + 1);
      text.resize(static_cast<std::size_t>(length));
      HGDIOBJ old = ::SelectObject(dc, font);
      SIZE extent{0, 0};
      TEXTMETRICW metrics{};
      ::GetTextMetricsW(dc, &metrics);
      if (!text.empty())
        ::GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
      ::SelectObject(dc, old);
      // An empty label keeps a line's height, for the text it gets later.
      const int width = text.empty() ? ScaleToDpi(layout::kProgressBar.width, dpi_) : extent.cx + 2;
      box.right = box.left + width;
      box.bottom = box.top + std::max<int>(extent.cy, metrics.tmHeight) + 2;
    }
    ::MoveWindow(placed.control, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 FALSE);
  }
  if (dc)
    ::ReleaseDC(window_, dc);
  for (const TPlacedPicture& picture : pictures_) {
    const RECT box = ScaleBox(picture.box, dpi_);
    picture.control->SetDpi(dpi_);
    picture.control->Move(box.left, box.top, box.right - box.left, box.bottom - box.top);
  }
  prMain_->SetFont(fonts_->Of(layout::kWindowText));
  FitPageHeights();
  ::InvalidateRect(window_, nullptr, TRUE);
}

void TMainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  fonts_ = std::make_unique<TWizardFonts>(dpi_);
  // The suggested place first: FitPageHeights keeps the top-left corner.
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

int TMainWindow::TopPageHeight(TTopPage page) const {
  switch (page) {
    case TTopPage::kMain:
    case TTopPage::kProgressTop:
      return ScaleToDpi(layout::kStartTopHeight, dpi_);
    case TTopPage::kPromo:
    case TTopPage::kOnlineAds:
      return ScaleToDpi(layout::kPictureTopHeight, dpi_);
    case TTopPage::kUpdate:
      return ScaleToDpi(layout::kUpdateLogo.Bottom() + layout::kBottomMargin, dpi_);
    case TTopPage::kCount:
      break;
  }
  return 0;
}

int TMainWindow::BottomPageHeight(TBottomPage page) const {
  auto below = [this](const layout::TBox& box) {
    return ScaleToDpi(box.Bottom() + layout::kBottomMargin, dpi_);
  };
  switch (page) {
    case TBottomPage::kInput:
      return below(layout::kProceed);
    case TBottomPage::kProgress:
      return below(layout::CancelBoxUnder(layout::kProgressBar));
    case TBottomPage::kMarquee:
      // The button's own flag: the page may be hidden itself.
      return (::GetWindowLongPtrW(btCancelMarquee, GWL_STYLE) & WS_VISIBLE) != 0
                 ? below(layout::CancelBoxUnder(layout::kMarqueeBar))
                 : below(layout::kMarqueeBar);
    case TBottomPage::kUpdateBottom:
      return below(layout::kCancelUpdate);
    case TBottomPage::kCount:
      break;
  }
  return 0;
}

void TMainWindow::ShowTopPage(TTopPage page) {
  top_ = page;
  for (int i = 0; i < static_cast<int>(TTopPage::kCount); ++i)
    ::ShowWindow(topPages_[i], i == static_cast<int>(page) ? SW_SHOWNA : SW_HIDE);
  FitPageHeights();
}

void TMainWindow::ShowBottomPage(TBottomPage page) {
  const bool changed = page != bottom_;
  bottom_ = page;
  for (int i = 0; i < static_cast<int>(TBottomPage::kCount); ++i)
    ::ShowWindow(bottomPages_[i], i == static_cast<int>(page) ? SW_SHOWNA : SW_HIDE);
  // The marquee runs only while its page shows.
  ::SendMessageW(prMainMarquee, PBM_SETMARQUEE, page == TBottomPage::kMarquee ? TRUE : FALSE,
                 layout::kMarqueeStepMs);
  FitPageHeights();
  // The focus follows the page: a control left on a hidden page would still
  // take keys. Transfers show their page again with each report.
  if (changed)
    KeepFocusOnShow();
}

void TMainWindow::FitPageHeights() {
  const int width = ScaleToDpi(layout::kClientWidth, dpi_);
  const int top = TopPageHeight(top_);
  const int bottom = BottomPageHeight(bottom_);
  ::MoveWindow(Page(top_), 0, 0, width, top, TRUE);
  ::MoveWindow(Page(bottom_), 0, top, width, bottom, TRUE);
  // The frame around the client area as the system draws it now, whatever
  // the DPI it was made for.
  RECT outer;
  RECT client;
  ::GetWindowRect(window_, &outer);
  ::GetClientRect(window_, &client);
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  ::SetWindowPos(window_, nullptr, 0, 0, width + frameWidth, top + bottom + frameHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace mi::app
