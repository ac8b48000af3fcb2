#include "platform/font_config_warmup.h"

#include <fontconfig/fontconfig.h>

#include "platform/background_thread.h"

namespace mi::platform {

TFontConfigWarmup::TFontConfigWarmup()
    : thread_([] {
        NameCurrentThread("mi-font-warmup");
        // A failure here is the toolkit's to meet and report: it loads the
        // configuration again and falls back as it always does.
        (void)FcInit();
      }) {}

TFontConfigWarmup::~TFontConfigWarmup() { thread_.join(); }

}  // namespace mi::platform
