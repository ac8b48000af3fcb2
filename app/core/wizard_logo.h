#pragma once

#include "cobranding/installer_cobranding.h"
#include "platform/png_decoder.h"

namespace mi::app {

// The wizard's logo: the partner's (decoded as its block was read) when the
// installer is branded and it decoded, otherwise the built-in "WELCOME"
// picture; empty when neither is there.
platform::TRgbaPicture WizardLogo(const mi::cobranding::TInstallerCobranding& cobranding);

}  // namespace mi::app
