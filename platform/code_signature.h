#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/trailing_digest.h"

namespace mi::platform {

// Whom a setup's signature must come from.
struct TSignaturePolicy {
  std::string trustAnchorPem;       // the only CA(s) a signer may chain to
  std::string expectedSigner;       // the signer certificate's subject CN
  std::string knownSignerCertsPem;  // for signatures that embed no certificate

  static TSignaturePolicy FromBuildSettings();
};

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
TStatus VerifySignedImage(std::string_view file, const TSignaturePolicy& policy, const TTrailingDigest& streamed);

// The same over the file at path, read through one descriptor opened without
// following a link and mapped, never copied.
TStatus VerifyCodeSignature(const std::string& path,
                            const TSignaturePolicy& policy = TSignaturePolicy::FromBuildSettings());

}  // namespace mi::platform
