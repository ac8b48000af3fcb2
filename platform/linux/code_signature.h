#pragma once

#include <string_view>

#include "platform/code_signature.h"
#include "platform/linux/trailing_digest.h"
#include "platform/result.h"

namespace mi::platform {

// Checks an appended signature (see signature_trailer.h) over the bytes
// before it: SignedData with one signer, detached id-data content, SHA-256 or
// stronger; the signer chains to the policy's anchor alone at the current
// time, carries the code-signing extended key usage and the expected CN. Its
// certificate may be embedded or among the policy's known ones. The error
// says why not, readably.
TStatus VerifySignedImage(std::string_view file, const TSignaturePolicy& policy);

// The same, taking the content's digest from streamed (fed with the same
// bytes as file) instead of hashing the content again; the content is hashed
// after all when streamed cannot give its digest (another algorithm, a
// signature longer than the hold-back). Every verdict is that of the one-shot
// check.
TStatus VerifySignedImage(std::string_view file, const TSignaturePolicy& policy,
                          const TTrailingDigest& streamed);

}  // namespace mi::platform
