#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace mi::platform {

// How many of a program file's first bytes CheckPeSignatureLayout needs at
// most: headers beyond them are refused.
constexpr std::size_t kPeHeadersReadBytes = 64 * 1024;

// Where the Authenticode digest of a PE file leaves bytes out: the checksum
// field and the certificate table's directory entry are skipped, and the
// digest stops where the table starts.
struct TPeDigestLayout {
  std::uint64_t checksumAt = 0;   // 4 bytes
  std::uint64_t directoryAt = 0;  // 8 bytes
  std::uint64_t tableStart = 0;
  std::uint64_t tableSize = 0;
};

// The digest's layout from the file's first bytes; refused when they are not
// the headers of a signed PE file (or not all of them yet).
TResult<TPeDigestLayout> PeDigestLayout(std::string_view headers);

// Checks where a PE file keeps its Authenticode signature, from its first
// bytes (headers) and its size: the certificate table must be there, end
// exactly at the end of the file (Authenticode does not cover bytes after
// it) and lie after the headers and every section's bytes (it is not covered
// either, so the loader must not map it).
TStatus CheckPeSignatureLayout(std::string_view headers, std::uint64_t fileSize);

// The signature in a certificate table: the table must hold one entry, a
// revision 2 PKCS#7 signed-data entry, and nothing after it but the padding
// to 8 bytes. Anything else is refused before a decoder sees its bytes.
TResult<std::string_view> CertificateTableSignature(std::string_view table);

}  // namespace mi::platform
