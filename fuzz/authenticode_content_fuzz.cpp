#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/authenticode_content.h"

// Whatever the bytes, a parsed content's parts lie inside them, and a digest
// said to be SHA-2 has that algorithm's length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view der(reinterpret_cast<const char*>(data), size);
  const auto parsed = mi::platform::ParseIndirectData(der);
  if (!parsed) {
    FUZZ_CHECK(!parsed.Error().text.empty());
    return 0;
  }
  const auto inside = [&](std::string_view part) {
    return part.data() >= der.data() && part.data() + part.size() <= der.data() + der.size();
  };
  FUZZ_CHECK(inside(parsed->digest) && inside(parsed->signedBytes));
  if (parsed->algorithm == mi::platform::TSha2::k256) FUZZ_CHECK(parsed->digest.size() == 32);
  return 0;
}
