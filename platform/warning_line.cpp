#include "platform/warning_line.h"

#include <cstdio>

namespace mi::platform {

void WriteWarningLine(std::string_view text) {
  // One call, so that the line is written whole.
  std::fprintf(stderr, "mini-installer: warning: %.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

}  // namespace mi::platform
