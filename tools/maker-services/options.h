#pragma once

#include <string>

#include "tools/maker-services/ad_service.h"
#include "tools/maker-services/service_script.h"

namespace mi::tools {

struct TOptions {
  int httpsPort = 0;  // 0: the system picks a free port
  int httpPort = 0;
  std::string certFile;
  std::string keyFile;
  std::string bannerDir;  // the ad server's pictures
  TScriptSettings script;
  TAdMode ads = TAdMode::Ok;
};

struct TParsedOptions {
  TOptions options;
  bool help = false;
  std::string error;  // empty when the command line was understood
};

// Defaults come from the build's settings and, for the files, from the folder
// the program runs from (its build folder); every flag overrides one of them.
TParsedOptions ParseOptions(int argc, const char* const* argv);
const char* UsageText();

}  // namespace mi::tools
