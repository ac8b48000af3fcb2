#include "platform/warning_line.h"

#include <cstdio>
#include <string>

namespace mi::platform {

void WriteWarningLine(std::string_view text) {
  // The wizard's texts break their lines with "\r\n", and Windows' text
  // stream makes "\r\n" of every "\n" it writes: each line ends once, with
  // "\n" (the system's own ending on the way out).
  std::string line = "mini-installer: warning: ";
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) line += text[i];
  line += '\n';
  // One call, so that the line is written whole.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace mi::platform
