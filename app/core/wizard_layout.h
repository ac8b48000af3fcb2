#pragma once

// Where the wizard's controls sit, how large their text is and what they
// say: one table, in pixels of the client area at 100 %, that every view of
// the wizard builds from. Labels sized from their text give only a place.

namespace mi::app::layout {

struct TPlace {
  int x = 0;
  int y = 0;
};
struct TBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr int Bottom() const { return y + height; }
  constexpr int Right() const { return x + width; }
};
struct TTextStyle {
  int pixels = 11;
  bool bold = false;
  bool underlined = false;
  // pixels is the height of the characters (a negative font height on
  // Windows), not of the whole cell with its leading.
  bool characterHeight = false;
};

struct TColour {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
};

inline constexpr int kClientWidth = 534;
// The links' text.
inline constexpr TColour kLinkColour{0, 0, 255};
// Space kept below a page's lowest control.
inline constexpr int kBottomMargin = 18;
// Tahoma 8 pt at 96 DPI.
inline constexpr TTextStyle kWindowText{11, false, false, true};

// Top pages: the start and progress pages share a height; the promo picture
// and the online ad take the width less their margins.
inline constexpr int kStartTopHeight = 145;
inline constexpr int kPictureTopHeight = 185;
inline constexpr TBox kLogo{50, 15, 106, 106};
inline constexpr char kHeaderText[] = "Merquill Setup Wizard";
inline constexpr TPlace kHeader{172, 15};
inline constexpr TTextStyle kHeaderStyle{23, true};
inline constexpr char kPleaseWaitText[] = "Please wait";
inline constexpr TPlace kPleaseWait{171, 53};
inline constexpr TTextStyle kPleaseWaitStyle{14};
inline constexpr TBox kPromoPicture{1, 0, kClientWidth - 16, 175};
inline constexpr TBox kOnlineAd{5, 0, kClientWidth - 26, 175};
// The update page; its height follows its picture.
inline constexpr TBox kUpdateLogo{3, 10, 110, 110};
inline constexpr TBox kUpdateHeadline{119, 19, 389, 36};
inline constexpr TTextStyle kUpdateHeadlineStyle{18, true};
inline constexpr char kReleaseNotesText[] = "Click here to see what's new";
inline constexpr TBox kReleaseNotesLink{119, 74, 389, 23};
inline constexpr TTextStyle kReleaseNotesStyle{13, false, true, true};

// Bottom pages.
inline constexpr TBox kLicenseBox{50, 94, 20, 20};
inline constexpr char kLicenseLinkText[] = "Yes, I agree with the terms and condition of License Agreement";
inline constexpr TPlace kLicenseLink{72, 96};
inline constexpr TBox kServiceLevelBox{50, 114, 20, 20};
inline constexpr char kServiceLevelLinkText[] =
    "Yes, I agree with the terms and condition of Service Level Agreement";
inline constexpr TPlace kServiceLevelLink{72, 117};
inline constexpr char kProceedText[] = "Proceed to Installation";
inline constexpr TBox kProceed{157, 161, 226, 28};
// The progress pages: a line of text over the bar, the cancel button under
// the bar's right end.
inline constexpr TPlace kProgressText{7, 2};
inline constexpr TBox kProgressBar{7, 21, 510, 30};
inline constexpr TBox kMarqueeBar{7, 21, 508, 30};
// How often the marquee moves on.
inline constexpr int kMarqueeStepMs = 50;
inline constexpr int kCancelWidth = 125;
inline constexpr int kCancelHeight = 28;
inline constexpr int kCancelGap = 7;
constexpr TBox CancelBoxUnder(const TBox& bar) {
  return {bar.Right() - kCancelWidth, bar.Bottom() + kCancelGap, kCancelWidth, kCancelHeight};
}
inline constexpr char kInstallUpdateText[] = "Install (Merquill will be closed)";
inline constexpr TBox kInstallUpdate{160, 0, 220, 28};
inline constexpr char kCancelUpdateText[] = "Cancel";
inline constexpr TBox kCancelUpdate{386, 0, 122, 28};

// The agreement viewer window.
inline constexpr int kAgreementWidth = 800;
inline constexpr int kAgreementHeight = 700;

}  // namespace mi::app::layout
