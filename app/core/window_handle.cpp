#include "app/core/window_handle.h"

#include <charconv>

namespace mi::app {

unsigned long ParseWindowHandle(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

}  // namespace mi::app
