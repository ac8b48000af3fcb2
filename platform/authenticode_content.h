#pragma once

#include <optional>
#include <string_view>

#include "platform/result.h"
#include "platform/sha2_hash.h"

namespace mi::platform {

// What an Authenticode signature signs (SpcIndirectDataContent, DER): the
// digest of a PE image and its algorithm.
struct TIndirectData {
  std::optional<TSha2> algorithm;  // none: an algorithm weaker than SHA-256 (or unknown)
  std::string_view digest;
  // The bytes inside the structure's outer SEQUENCE, which the signer's
  // message-digest attribute covers.
  std::string_view signedBytes;
};

// Refuses anything but one SpcIndirectDataContent of a PE image filling der.
TResult<TIndirectData> ParseIndirectData(std::string_view der);

}  // namespace mi::platform
