#pragma once

#include <map>
#include <string>
#include <tuple>

#include "app/core/wizard_layout.h"
#include "platform/win32/windows_api.h"

namespace mi::app {

// The wizard's fonts at one DPI, each made once on first use (CreateFontW in
// Tahoma where the system has it, else its message font's face) and deleted
// with the set.
class TWizardFonts {
 public:
  explicit TWizardFonts(int dpi);
  ~TWizardFonts();
  TWizardFonts(const TWizardFonts&) = delete;
  TWizardFonts& operator=(const TWizardFonts&) = delete;

  // The layout's text style: its pixel height (of the character cell, or of
  // the characters) scaled to the DPI. Never null: a font that cannot be made is the
  // system's GUI font.
  HFONT Of(layout::TTextStyle style);
  int Dpi() const { return dpi_; }

 private:
  int dpi_;
  std::wstring face_;
  std::map<std::tuple<int, bool, bool, bool>, HFONT> fonts_;
};

// The face of the system's message font ("Segoe UI" on current systems).
std::wstring MessageFontFace();
// Tahoma, the wizard's face, where the system has it; else the message font's.
std::wstring WizardFontFace();

}  // namespace mi::app
