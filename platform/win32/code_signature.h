#pragma once

#include <string>

#include "platform/authenticode_digest.h"
#include "platform/code_signature.h"
#include "platform/native_handle.h"
#include "platform/result.h"

namespace mi::platform {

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
TStatus VerifyCodeSignature(TNativeHandle file, const std::string& path,
                            const TSignaturePolicy& policy,
                            const TAuthenticodeDigest* streamed = nullptr);

}  // namespace mi::platform
