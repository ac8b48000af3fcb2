#pragma once

#include <string>

#include "platform/result.h"

namespace mi::platform {

// Whom a setup's signature must come from.
struct TSignaturePolicy {
  std::string trustAnchorPem;       // the only CA(s) a signer may chain to
  std::string expectedSigner;       // the signer certificate's subject CN
  std::string knownSignerCertsPem;  // for signatures that embed no certificate

  static TSignaturePolicy FromBuildSettings();
};

// Checks the signature of the program file at path, read through one handle
// opened without following a link (and, on Windows, shared for reading only):
// the appended signature on Linux (platform/linux/code_signature.h),
// Authenticode on Windows (platform/win32/code_signature.h).
TStatus VerifyCodeSignature(const std::string& path,
                            const TSignaturePolicy& policy = TSignaturePolicy::FromBuildSettings());

}  // namespace mi::platform
