#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace mi::platform {

// The MD5 digest (RFC 1321) of the bytes: 16 bytes.
TResult<std::string> Md5Digest(std::string_view bytes);

// AES-CBC without padding of its own: key of 16, 24 or 32 bytes (AES-128,
// -192, -256), a 16-byte IV and data in whole 16-byte blocks. The cipher
// text is as long as the data.
TResult<std::string> EncryptAesCbc(std::string_view key, std::string_view iv, std::string_view blocks);

}  // namespace mi::platform
