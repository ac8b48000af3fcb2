#include "app/logo_picture.h"

#include "platform/resources.h"
#include "platform/wx/wx_picture.h"

namespace mi::app {

wxBitmap LogoPicture(const mi::cobranding::TInstallerCobranding& cobranding) {
  if (cobranding.IsExist() && !cobranding.AboutLogo().empty()) {
    wxBitmap partner = platform::BitmapFromPng(cobranding.AboutLogo());
    if (partner.IsOk()) return partner;
    // A logo that does not decode would leave the image empty.
  }
  auto png = platform::FindResource("WELCOME");
  return png ? platform::BitmapFromPng(*png) : wxBitmap();
}

}  // namespace mi::app
