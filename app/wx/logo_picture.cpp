#include "app/wx/logo_picture.h"

#include "platform/resources.h"
#include "platform/wx/wx_picture.h"

namespace mi::app {

wxBitmap LogoPicture(const mi::cobranding::TInstallerCobranding& cobranding) {
  // Decoded as the block was read; a logo that did not decode would leave
  // the image empty.
  if (cobranding.IsExist() && cobranding.AboutLogoPicture()) {
    wxBitmap partner = platform::BitmapFromPicture(*cobranding.AboutLogoPicture());
    if (partner.IsOk())
      return partner;
  }
  auto png = platform::FindResource("WELCOME");
  return png ? platform::BitmapFromPng(*png) : wxBitmap();
}

}  // namespace mi::app
