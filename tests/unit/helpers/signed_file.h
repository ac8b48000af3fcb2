#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/signature_trailer.h"

namespace mi::test {

// content, then the DER signature in the appended layout with its trailer.
inline std::string WithAppendedSignature(std::string_view content, const std::string& der) {
  const uint32_t n = static_cast<uint32_t>(der.size());
  const std::string trailer = {0, 0, 2, 0, 0, 0, 0, 0, static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                               static_cast<char>(n >> 8), static_cast<char>(n)};
  return std::string(content) + der + trailer + std::string(mi::platform::kSignatureMagic);
}

}  // namespace mi::test
