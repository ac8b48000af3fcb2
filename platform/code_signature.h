#pragma once

#include <string>
#include <string_view>

#include "platform/native_handle.h"
#include "platform/result.h"
#ifdef _WIN32
#include "platform/authenticode_digest.h"
#else
#include "platform/linux/trailing_digest.h"
#endif

namespace mi::platform {

// Whom a setup's signature must come from.
struct TSignaturePolicy {
  std::string trustAnchorPem;       // the only CA(s) a signer may chain to
  std::string expectedSigner;       // the signer certificate's subject CN
  std::string knownSignerCertsPem;  // for signatures that embed no certificate

  static TSignaturePolicy FromBuildSettings();
};

#ifdef _WIN32

// Checks the Authenticode signature of the program file open as file (path
// names the same file, for the errors): one revision 2 PKCS#7 entry in the
// certificate table, SignedData with one signer over a PE image's digest,
// SHA-256 or stronger for the digest and the signature; the digest equals
// the file's (streamed's, when it followed the same bytes, else the file is
// read again), the signed attributes' message digest equals the content's
// and the signer's signature over them verifies; then a chain to the
// policy's anchor alone, made without the network, with the code-signing
// usage on the signer and on every CA that limits its usage, and the
// expected signer's CN. Nothing may follow the signature, and the signature
// may not lie where the loader maps the file. The policy's known signers are
// not used: Authenticode always carries its signer's certificate.
TStatus VerifyCodeSignature(TNativeHandle file, const std::string& path, const TSignaturePolicy& policy,
                            const TAuthenticodeDigest* streamed = nullptr);

#else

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

#endif

// The same over the file at path, read through one handle opened without
// following a link (and, on Windows, shared for reading only).
TStatus VerifyCodeSignature(const std::string& path,
                            const TSignaturePolicy& policy = TSignaturePolicy::FromBuildSettings());

}  // namespace mi::platform
