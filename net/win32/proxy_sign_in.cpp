#include "net/proxy_sign_in.h"

namespace mi::net {

// The logged-on user's own credentials through SSPI first, as the user's
// browser does; typed ones may go by Negotiate too (a Kerberos-only proxy).
const bool kProxyLogonSignIn = true;
const unsigned long kTypedProxySchemes =
    CURLAUTH_BASIC | CURLAUTH_DIGEST | CURLAUTH_NTLM | CURLAUTH_NEGOTIATE;

}  // namespace mi::net
