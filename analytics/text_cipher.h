#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mi::analytics {

// Extends the text with NUL characters to the next multiple of n; a text
// whose length is already a non-zero multiple stays as it is, the empty
// text becomes n NULs.
std::string ZeroPad(std::string_view text, std::size_t n);

// AES-CBC of the zero-padded data, Base64-encoded. All three are ANSI byte
// texts. The key's length picks AES-128 (up to 16 bytes), AES-192 (up to 24)
// or AES-256; a blank key or IV is replaced by the build's own. Zero padding
// is the only padding, so the cipher text is as long as the padded data.
std::string EncryptText(std::string_view data, std::string_view key, std::string_view iv);

// The build's default key and IV as bytes.
std::string BuiltinKey();
std::string BuiltinIv();

}  // namespace mi::analytics
