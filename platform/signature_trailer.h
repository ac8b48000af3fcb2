#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace mi::platform {

// The parts of a file that carries an appended signature in the layout of
// signed kernel modules: content, DER signature, a 12-byte trailer (algorithm,
// hash, id type 2 = PKCS#7, signer length, key id length, three pad bytes,
// big-endian u32 signature length) and "~Module signature appended~\n".
struct TAppendedSignature {
  std::string_view content;
  std::string_view signature;
};

inline constexpr std::string_view kSignatureMagic = "~Module signature appended~\n";
inline constexpr size_t kSignatureTrailerSize = 12;

// Pure: checks the magic, every trailer field and the length against the
// bytes before the trailer before it points into file.
TResult<TAppendedSignature> FindAppendedSignature(std::string_view file);

}  // namespace mi::platform
