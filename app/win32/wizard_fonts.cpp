#include "app/win32/wizard_fonts.h"

#include "app/win32/dpi_scale.h"

namespace mi::app {

std::wstring MessageFontFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
      metrics.lfMessageFont.lfFaceName[0] != L'\0')
    return metrics.lfMessageFont.lfFaceName;
  return L"Segoe UI";
}

TWizardFonts::TWizardFonts(int dpi) : dpi_(dpi), face_(MessageFontFace()) {}

TWizardFonts::~TWizardFonts() {
  for (auto& [key, font] : fonts_) ::DeleteObject(font);
}

HFONT TWizardFonts::Of(layout::TTextStyle style) {
  const auto key = std::make_tuple(style.pixels, style.bold, style.underlined);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // A positive height is the character cell's, as the layout's sizes are.
  HFONT font = ::CreateFontW(ScaleToDpi(style.pixels, dpi_), 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             style.underlined ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, face_.c_str());
  if (!font) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  fonts_.emplace(key, font);
  return font;
}

}  // namespace mi::app
