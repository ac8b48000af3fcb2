/*
 * Falls through its sources in order; a lookup or a decode of the built-in picture that fails
 * yields a default-constructed picture instead of an error.
 */
#include "app/core/wizard_logo.h"

#include "platform/resources.h"

namespace mi::app {

platform::TRgbaPicture WizardLogo(const mi::cobranding::TInstallerCobranding& cobranding) {
  if (cobranding.IsExist() && cobranding.AboutLogoPicture()) return *cobranding.AboutLogoPicture();
  const auto png = platform::FindResource("WELCOME");
  if (!png) return {};
  return platform::DecodePng(*png).value_or(platform::TRgbaPicture{});
}

}  // namespace mi::app
