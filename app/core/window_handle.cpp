#include "app/core/window_handle.h"

#include <charconv>
#include <cstdint>

namespace mi::app {

unsigned long ParseWindowHandle(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  // Window ids are 32-bit; a larger number would be cut to another window's.
  if (value > UINT32_MAX) return 0;
  return value;
}

}  // namespace mi::app
