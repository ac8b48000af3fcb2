#include "app/core/warning_text.h"

#include <algorithm>

namespace mi::app {

namespace {

// The length of the UTF-8 sequence that starts at text[at]; 1 for a stray
// byte or a sequence cut short, so a line break never hides inside one.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead < 0xF8)
    length = 4;
  else if (lead >= 0xE0 && lead < 0xF0)
    length = 3;
  else if (lead >= 0xC0 && lead < 0xE0)
    length = 2;
  if (text.size() - at < length) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::string WarningDialogText(std::string_view text) {
  std::string shown;
  std::size_t chars = 0, lines = 1, run = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = SequenceLength(text, at);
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
