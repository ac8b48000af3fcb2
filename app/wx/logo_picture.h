#pragma once

#include <wx/bitmap.h>

#include "cobranding/installer_cobranding.h"

namespace mi::app {

// The partner's logo when the installer carries a block with a logo that
// decodes, otherwise the built-in "WELCOME" picture.
wxBitmap LogoPicture(const mi::cobranding::TInstallerCobranding& cobranding);

}  // namespace mi::app
