#pragma once

#include <curl/curl.h>

namespace mi::net {

// How a login is answered. Credentials go out only in answer to a
// challenge, in the strongest scheme offered.
//
// Windows: a proxy that offers Negotiate or NTLM gets the logged-on user's
// own credentials first, through SSPI, as the user's browser does; the
// user is asked only when those are refused or only Basic or Digest is
// offered. Typed credentials may go by Negotiate too (a Kerberos-only
// proxy). Linux leaves Negotiate out: GSS-API would present the desktop
// session's tickets, which nobody gave for this.
// Whether a proxy's Negotiate or NTLM gets the logon first, and the schemes
// typed credentials may go by: the side's own (net/<side>/proxy_sign_in.cpp).
extern const bool kProxyLogonSignIn;
extern const unsigned long kTypedProxySchemes;
// SSPI's Digest would take the logon too, but a proxy offering only Basic
// or Digest wants a typed password.
inline constexpr unsigned long kLogonProxySchemes = CURLAUTH_NEGOTIATE | CURLAUTH_NTLM;
inline constexpr unsigned long kServerSchemes = CURLAUTH_BASIC | CURLAUTH_DIGEST | CURLAUTH_NTLM;

// A login refused this many times in one request ends it with the reply's
// reason, as a cancelled question does.
inline constexpr int kMaxLoginQuestions = 3;

}  // namespace mi::net
