#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/window_handle.h"
#include "fuzz/fuzz_check.h"

// A handle is taken only from a text that is exactly its decimal form
// (leading zeros allowed) and fits 32 bits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  unsigned long handle = mi::app::ParseWindowHandle(text);
  FUZZ_CHECK(handle <= UINT32_MAX);
  if (handle == 0) return 0;
  size_t first = text.find_first_not_of('0');
  FUZZ_CHECK(first != std::string_view::npos);
  FUZZ_CHECK(text.substr(first) == std::to_string(handle));
  return 0;
}
