/*
 * Chooses one typeface for the wizard and makes its fonts from it on demand. TWizardFonts settles
 * the face and DPI when constructed; Of then looks a style up in fonts_ and creates the font only
 * if it is missing. The set owns its handles and deletes them with itself, so controls must be
 * given new fonts when a set is replaced.
 */
#include "app/win32/wizard_fonts.h"

#include "app/win32/dpi_scale.h"

namespace mi::app {

namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough to know that the face is installed.
  return 0;
}

}  // namespace

std::wstring MessageFontFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
      metrics.lfMessageFont.lfFaceName[0] != L'\0')
    return metrics.lfMessageFont.lfFaceName;
  return L"Segoe UI";
}

std::wstring WizardFontFace() {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  ::lstrcpynW(wanted.lfFaceName, L"Tahoma", LF_FACESIZE);
  bool found = false;
  HDC screen = ::GetDC(nullptr);
  if (screen) {
    ::EnumFontFamiliesExW(screen, &wanted, &NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
  }
  return found ? L"Tahoma" : MessageFontFace();
}

TWizardFonts::TWizardFonts(int dpi) : dpi_(dpi), face_(WizardFontFace()) {}

TWizardFonts::~TWizardFonts() {
  for (auto& [key, font] : fonts_) ::DeleteObject(font);
}

HFONT TWizardFonts::Of(layout::TTextStyle style) {
  // Every field that changes the created font is part of the key; the DPI and the face are the
  // same for the whole set.
  const auto key = std::make_tuple(style.pixels, style.bold, style.underlined, style.characterHeight);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // A positive height is the character cell's, a negative one the
  // characters' own.
  const int height = ScaleToDpi(style.pixels, dpi_);
  HFONT font = ::CreateFontW(style.characterHeight ? -height : height, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             style.underlined ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, face_.c_str());
  // The stock font is not stored in fonts_, so the destructor does not delete a system object and
  // the next call tries to create the font again.
  if (!font) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  fonts_.emplace(key, font);
  return font;
}

}  // namespace mi::app
