// The window's pages and controls, placed from the layout table at the
// window's DPI, and placed again when the DPI changes.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>

#include "app/core/wizard_layout.h"
#include "app/win32/dpi_scale.h"
#include "app/win32/main_window.h"
#include "app/win32/percent_bar.h"
#include "app/win32/picture_control.h"
#include "app/win32/wizard_fonts.h"
#include "app/win32/wizard_ids.h"
#include "platform/win32/wide_text.h"

namespace mi::app {

namespace {

// Each call is a trip to the window server under wine: only a change.
void ShowIfChanged(HWND window, bool show) {
  // Reads the window's own style bit, not IsWindowVisible, which is also false when a parent is
  // hidden and would cause needless calls here. SW_SHOWNA shows the window without activating it.
  if (((::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0) != show)
    ::ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
}

void MoveIfChanged(HWND child, int x, int y, int width, int height) {
  // GetWindowRect gives screen coordinates, while MoveWindow takes those of the parent's client
  // area. The rectangle is converted as two points so that the comparison is like for like.
  RECT now;
  ::GetWindowRect(child, &now);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&now), 2);
  if (now.left != x || now.top != y || now.right - now.left != width ||
      now.bottom - now.top != height)
    ::MoveWindow(child, x, y, width, height, TRUE);
}

// A box of zero width is the mark for a control sized by its text: AddControl turns it into
// sizedByText, and LayOut then measures the text.
layout::TBox BoxAt(layout::TPlace place) {
  return {place.x, place.y, 0, 0};
}
// The agreement links: the window's text, underlined.
constexpr layout::TTextStyle kAgreementLinkStyle{layout::kWindowText.pixels, false, true,
                                                 layout::kWindowText.characterHeight};

}  // namespace

// A page starts hidden and without a size; ShowTopPage or ShowBottomPage shows it and
// FitPageHeights gives it its place. WS_EX_CONTROLPARENT lets the Tab key go into the page's
// controls, which are not direct children of the main window.
HWND TMainWindow::AddPage() {
  HWND page = ::CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0,
                                0, 0, 0, window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  return page;
}

HWND TMainWindow::AddControl(HWND page, const wchar_t* windowClass, const std::string& text,
                             DWORD style, int id, layout::TBox box, layout::TTextStyle textStyle) {
  // Made at zero size: the box is in unscaled layout units, and LayOut moves the control to its
  // scaled place later.
  HWND control = ::CreateWindowExW(0, windowClass, platform::Widen(text).c_str(),
                                   WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, page,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  // Only a control that exists is recorded, so the entries in placed_ have a valid handle; the
  // caller gets null for one that failed.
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
  // SS_NOTIFY makes the label report clicks to its page with WM_COMMAND and this id; a plain
  // STATIC lets the mouse pass through to the window beneath.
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
  // pictures_ owns the control. The plain pointer returned stays valid as the vector grows,
  // because only the unique_ptr moves and not the control behind it.
  pictures_.push_back({std::move(picture), box});
  return pictures_.back().control.get();
}

void TMainWindow::AddPages() {
  for (auto& page : topPages_)
    page = AddPage();
  for (auto& page : bottomPages_)
    page = AddPage();
}

void TMainWindow::BuildPage(TTopPage which) {
  // A reference into the array, so setting built below marks the page itself and a second call
  // returns before making its controls twice.
  bool& built = topBuilt_[static_cast<int>(which)];
  if (built)
    return;
  built = true;
  // The counts before anything is added mark where this page's entries begin, so the LayOut at the
  // end places the new controls only and leaves the earlier pages alone.
  const std::size_t firstPlaced = placed_.size();
  const std::size_t firstPicture = pictures_.size();
  HWND page = Page(which);
  switch (which) {
    case TTopPage::kMain:
      iMainLogo = AddPicture(page, layout::kLogo, "Logo");
      iMainLogo->SetPicture(logo_);
      lbHeader = AddLabel(page, layout::kHeaderText, layout::kHeader, layout::kHeaderStyle);
      break;
    case TTopPage::kProgressTop:
      iLogoProgress = AddPicture(page, layout::kLogo, "Logo");
      iLogoProgress->SetPicture(logo_);
      lblHeaderProgress =
          AddLabel(page, layout::kHeaderText, layout::kHeader, layout::kHeaderStyle);
      lblTextProgress =
          AddLabel(page, layout::kPleaseWaitText, layout::kPleaseWait, layout::kPleaseWaitStyle);
      break;
    case TTopPage::kPromo:
      PromoImage = AddPicture(page, layout::kPromoPicture, "Promotion");
      break;
    case TTopPage::kOnlineAds:
      imgOnlineAdds = AddPicture(page, layout::kOnlineAd, "Advertisement");
      break;
    case TTopPage::kUpdate:
      Image2 = AddPicture(page, layout::kUpdateLogo, "Logo");
      Image2->SetPicture(logo_);
      // Starts empty for text set later. Its box has a width of its own, so unlike the labels from
      // AddLabel it is not measured.
      lUpdateMainLabel = AddControl(page, L"STATIC", "", SS_LEFT | SS_NOPREFIX, 0,
                                    layout::kUpdateHeadline, layout::kUpdateHeadlineStyle);
      wlOpenReleaseNotes = AddLink(page, layout::kReleaseNotesText, layout::kReleaseNotesLink,
                                   kIdReleaseNotes, layout::kReleaseNotesStyle);
      break;
    case TTopPage::kCount:
      break;
  }
  LayOut(firstPlaced, firstPicture);
}

// As for the top pages: built at most once, and only the new controls are laid out. The order of
// the calls within a page matters, since Tab moves through controls in the order they were made.
void TMainWindow::BuildPage(TBottomPage which) {
  bool& built = bottomBuilt_[static_cast<int>(which)];
  if (built)
    return;
  built = true;
  const std::size_t firstPlaced = placed_.size();
  HWND page = Page(which);
  switch (which) {
    case TBottomPage::kInput:
      // In tab order: each link label comes just before its box, which a
      // screen reader then reads as the box's name.
      lblLicenseAgreement = AddLink(page, layout::kLicenseLinkText, BoxAt(layout::kLicenseLink),
                                    kIdLicenseLink, kAgreementLinkStyle);
      chkAgreeWithLicense =
          AddControl(page, L"BUTTON", "", BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP | WS_GROUP,
                     kIdLicenseBox, layout::kLicenseBox);
      lblServiceLevelAgreement =
          AddLink(page, layout::kServiceLevelLinkText, BoxAt(layout::kServiceLevelLink),
                  kIdServiceLevelLink, kAgreementLinkStyle);
      chkAgreeWithLevelAgreement =
          AddControl(page, L"BUTTON", "", BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP | WS_GROUP,
                     kIdServiceLevelBox, layout::kServiceLevelBox);
      btDownload = AddControl(page, L"BUTTON", layout::kProceedText,
                              BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kIdProceed, layout::kProceed);
      // Only now do both the label and its check box exist, and the call needs the two handles.
      MarkFocusBeside(lblLicenseAgreement, chkAgreeWithLicense);
      MarkFocusBeside(lblServiceLevelAgreement, chkAgreeWithLevelAgreement);
      break;
    case TBottomPage::kProgress:
      lbProcess = AddLabel(page, "", layout::kProgressText, layout::kWindowText);
      // The bar makes its own window and so bypasses AddControl. It starts with an empty rectangle
      // and is entered in placed_ by hand, so that LayOut sizes it and moves it again at a new DPI
      // like the other controls.
      prMain_ = std::make_unique<TPercentBar>(page, RECT{});
      if (prMain_->Handle())
        placed_.push_back({prMain_->Handle(), layout::kProgressBar, layout::kWindowText, false});
      btCancel = AddControl(page, L"BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP,
                            kIdProgressCancel, layout::CancelBoxUnder(layout::kProgressBar));
      cancelButton_ = std::make_unique<TCancelButton>(btCancel);
      break;
    case TBottomPage::kMarquee:
      lbProgressMarguee = AddLabel(page, "", layout::kProgressText, layout::kWindowText);
      prMainMarquee = AddControl(page, PROGRESS_CLASSW, "", PBS_MARQUEE, 0, layout::kMarqueeBar);
      // Not a tab stop, as on the other view: the page has nothing to move to.
      btCancelMarquee = AddControl(page, L"BUTTON", "Cancel", BS_PUSHBUTTON, kIdMarqueeCancel,
                                   layout::CancelBoxUnder(layout::kMarqueeBar));
      marqueeCancelButton_ = std::make_unique<TCancelButton>(btCancelMarquee);
      break;
    case TBottomPage::kUpdateBottom:
      btUpdateUpdateBottom = AddControl(page, L"BUTTON", layout::kInstallUpdateText, BS_PUSHBUTTON,
                                        kIdInstallUpdate, layout::kInstallUpdate);
      btCancelUpdateBottom = AddControl(page, L"BUTTON", layout::kCancelUpdateText, BS_PUSHBUTTON,
                                        kIdCancelUpdate, layout::kCancelUpdate);
      break;
    case TBottomPage::kCount:
      break;
  }
  // Bottom pages hold no pictures, so the picture range starts at the end of the list and is
  // empty.
  LayOut(firstPlaced, pictures_.size());
}

// Builds the pages not made so far. The methods that touch a later page's controls call this
// first, so it must stay cheap when there is nothing left to do.
void TMainWindow::BuildRemainingPages() {
  if (allBuilt_)
    return;
  // Set before the work, so a call that comes back here while the pages are being made returns at
  // once.
  allBuilt_ = true;
  // Goes through all pages; BuildPage skips those already built.
  for (int i = 0; i < static_cast<int>(TTopPage::kCount); ++i)
    BuildPage(static_cast<TTopPage>(i));
  for (int i = 0; i < static_cast<int>(TBottomPage::kCount); ++i)
    BuildPage(static_cast<TBottomPage>(i));
  // Comes last, when the controls of every page have been made.
  CreatePromotion();
}

void TMainWindow::LayOut() {
  // From index 0 in both lists, so everything is placed again, as a new DPI requires. The heights
  // are fitted afterwards.
  LayOut(0, 0);
  FitPageHeights();
  ::InvalidateRect(window_, nullptr, TRUE);
}

// Places the controls and pictures from the given indexes to the ends of their lists, each from
// its unscaled box. Since it never starts from the current position, repeated DPI changes add up
// no rounding errors.
void TMainWindow::LayOut(std::size_t firstPlaced, std::size_t firstPicture) {
  // Needed only to measure text. Without it, controls are still given their font and place, but
  // those sized by text keep the box's zero size.
  HDC dc = ::GetDC(window_);
  for (std::size_t i = firstPlaced; i < placed_.size(); ++i) {
    const TPlaced& placed = placed_[i];
    HFONT font = fonts_->Of(placed.style);
    ::SendMessageW(placed.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT box = ScaleBox(placed.box, dpi_);
    if (placed.sizedByText && dc) {
      // Sized from the font's own metrics, as the other view does.
      const int length = ::GetWindowTextLengthW(placed.control);
      // One more character than the text, for the terminator that GetWindowTextW writes; the
      // resize afterwards removes it again.
      std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
      ::GetWindowTextW(placed.control, text.data(), length + 1);
      text.resize(static_cast<std::size_t>(length));
      // The text is measured in the font the label will use; the previous font is selected back
      // before the DC is released.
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
      // For an empty label extent.cy is 0, and the font's line height takes over: a font 16 high
      // gives a label of 18 with the 2 pixels of slack.
      box.bottom = box.top + std::max<int>(extent.cy, metrics.tmHeight) + 2;
    }
    ::MoveWindow(placed.control, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 FALSE);
  }
  if (dc)
    ::ReleaseDC(window_, dc);
  for (std::size_t i = firstPicture; i < pictures_.size(); ++i) {
    const TPlacedPicture& picture = pictures_[i];
    const RECT box = ScaleBox(picture.box, dpi_);
    // The DPI goes first, so that the repaint caused by the move already draws the picture at its
    // new scale.
    picture.control->SetDpi(dpi_);
    picture.control->Move(box.left, box.top, box.right - box.left, box.bottom - box.top);
  }
  // The figure on the bar is drawn by TPercentBar with a font of its own, which the WM_SETFONT
  // sent above does not reach. The bar is absent until the progress page is built.
  if (prMain_)
    prMain_->SetFont(fonts_->Of(layout::kWindowText));
}

void TMainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  // dpi_ and fonts_ must both be new before LayOut runs, since it scales the boxes with one and
  // takes the fonts from the other.
  dpi_ = dpi;
  // The fonts of the old set are deleted with it. LayOut below hands each control, and the percent
  // bar, one from the new set.
  fonts_ = std::make_unique<TWizardFonts>(dpi_);
  // The suggested place first: FitPageHeights keeps the top-left corner.
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

// The height in pixels that a top page needs at the current DPI. FitPageHeights adds it to the
// bottom page's to get the client area.
int TMainWindow::TopPageHeight(TTopPage page) const {
  switch (page) {
    case TTopPage::kMain:
    case TTopPage::kProgressTop:
      return ScaleToDpi(layout::kStartTopHeight, dpi_);
    case TTopPage::kPromo:
    case TTopPage::kOnlineAds:
      return ScaleToDpi(layout::kPictureTopHeight, dpi_);
    case TTopPage::kUpdate:
      // The margin is added in layout units and the sum scaled once, so there is only one
      // rounding.
      return ScaleToDpi(layout::kUpdateLogo.Bottom() + layout::kBottomMargin, dpi_);
    case TTopPage::kCount:
      break;
  }
  return 0;
}

int TMainWindow::BottomPageHeight(TBottomPage page) const {
  // The page ends one margin below its lowest control, whose box is passed in.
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
  // Set before FitPageHeights, which takes the page to measure and place from top_.
  top_ = page;
  // Goes over all the pages, so exactly the requested one is left showing whichever was shown
  // before.
  for (int i = 0; i < static_cast<int>(TTopPage::kCount); ++i)
    ShowIfChanged(topPages_[i], i == static_cast<int>(page));
  FitPageHeights();
}

void TMainWindow::ShowBottomPage(TBottomPage page) {
  // Compared before bottom_ is overwritten; afterwards the two would always be equal and the focus
  // would never be moved.
  const bool changed = page != bottom_;
  bottom_ = page;
  for (int i = 0; i < static_cast<int>(TBottomPage::kCount); ++i)
    ShowIfChanged(bottomPages_[i], i == static_cast<int>(page));
  // The marquee runs only while its page shows.
  ::SendMessageW(prMainMarquee, PBM_SETMARQUEE, page == TBottomPage::kMarquee ? TRUE : FALSE,
                 layout::kMarqueeStepMs);
  FitPageHeights();
  // The focus follows the page: a control left on a hidden page would still
  // take keys. Transfers show their page again with each report.
  if (changed)
    KeepFocusOnShow();
}

// Puts the two current pages one above the other and makes the window's client area exactly as
// high as both. It relies on top_, bottom_ and dpi_ being up to date, so callers set those first.
// Hidden pages are left as they are and get their size when they are shown.
void TMainWindow::FitPageHeights() {
  const int width = ScaleToDpi(layout::kClientWidth, dpi_);
  const int top = TopPageHeight(top_);
  const int bottom = BottomPageHeight(bottom_);
  MoveIfChanged(Page(top_), 0, 0, width, top);
  // The bottom page starts where the top one ends, so a change in the top page's height moves it
  // as well.
  MoveIfChanged(Page(bottom_), 0, top, width, bottom);
  // The frame around the client area as the system draws it now, whatever
  // the DPI it was made for.
  RECT outer;
  RECT client;
  ::GetWindowRect(window_, &outer);
  ::GetClientRect(window_, &client);
  // The window is sized from the outside, so the frame is added to the wanted client size. An
  // outer size of 516 x 439 around a client area of 500 x 400 has a frame of 16 x 39; a client
  // area of 500 x 420 then needs a window of 516 x 459.
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  // Resized only when the client area is off, as this also runs when the same page is shown again.
  // SWP_NOMOVE makes the 0, 0 position ignored, so the top-left corner stays.
  if (client.right != width || client.bottom != top + bottom)
    ::SetWindowPos(window_, nullptr, 0, 0, width + frameWidth, top + bottom + frameHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace mi::app
