#include "app/core/warning_text.h"

#include <algorithm>

namespace mi::app {

namespace {

// The length of the UTF-8 sequence that starts with lead; 1 for a stray byte.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string WarningDialogText(std::string_view text) {
  std::string shown;
  std::size_t chars = 0, lines = 1, run = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = std::min(SequenceLength(c), text.size() - at);
    if (c == '\n') {
      if (++lines > kWarningMaxLines) return shown + "...";
      run = 0;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      run = 0;
    } else if (++run > kWarningMaxRun) {
      if (++lines > kWarningMaxLines) return shown + "...";
      shown += '\n';
      run = 1;
    }
    if (++chars > kWarningMaxChars) return shown + "...";
    shown.append(text.substr(at, length));
    at += length;
  }
  return shown;
}

}  // namespace mi::app
