/*
 * Runs fontconfig's own initialisation, which does nothing once a configuration is loaded.
 */
#include "platform/linux/font_config_warmup.h"

#include <fontconfig/fontconfig.h>

namespace mi::platform {

void WarmUpFontConfig() {
  (void)FcInit();
}

}  // namespace mi::platform
