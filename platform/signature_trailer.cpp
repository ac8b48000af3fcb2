#include "platform/signature_trailer.h"

#include <cstdint>

namespace mi::platform {

namespace {
constexpr uint8_t kIdTypePkcs7 = 2;
}

TResult<TAppendedSignature> FindAppendedSignature(std::string_view file) {
  if (file.size() < kSignatureMagic.size() ||
      file.substr(file.size() - kSignatureMagic.size()) != kSignatureMagic) {
    return TError{"The file carries no appended signature"};
  }
  std::string_view rest = file.substr(0, file.size() - kSignatureMagic.size());
  if (rest.size() < kSignatureTrailerSize) {
    return TError{"The signature trailer is truncated"};
  }
  const auto* trailer =
      reinterpret_cast<const uint8_t*>(rest.data() + rest.size() - kSignatureTrailerSize);
  // algorithm, hash, id type, signer length, key id length, 3 pad bytes
  const uint8_t expected[8] = {0, 0, kIdTypePkcs7, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < 8; ++i) {
    if (trailer[i] != expected[i]) return TError{"The signature trailer is not that of a PKCS#7 signature"};
  }
  uint32_t length = static_cast<uint32_t>(trailer[8]) << 24 | static_cast<uint32_t>(trailer[9]) << 16 |
                    static_cast<uint32_t>(trailer[10]) << 8 | static_cast<uint32_t>(trailer[11]);
  rest.remove_suffix(kSignatureTrailerSize);
  if (length == 0 || length > rest.size()) {
    return TError{"The signature length does not fit the file"};
  }
  return TAppendedSignature{rest.substr(0, rest.size() - length), rest.substr(rest.size() - length)};
}

}  // namespace mi::platform
