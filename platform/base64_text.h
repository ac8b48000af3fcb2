#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mi::platform {

// Standard Base64 with "=" padding, in lines of at most lineLength characters
// joined by "\n" (0: one line).
std::string EncodeBase64(std::string_view bytes, size_t lineLength = 0);

// Decodes standard Base64, skipping characters outside the alphabet (line
// breaks, spaces) and stopping at the first "=". nullopt when the text ends
// one character into a group, which cannot hold a byte.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace mi::platform
