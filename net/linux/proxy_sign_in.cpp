#include "net/proxy_sign_in.h"

namespace mi::net {

// Negotiate left out: GSS-API would present the desktop session's tickets,
// which nobody gave for this.
const bool kProxyLogonSignIn = false;
const unsigned long kTypedProxySchemes = CURLAUTH_BASIC | CURLAUTH_DIGEST | CURLAUTH_NTLM;

}  // namespace mi::net
