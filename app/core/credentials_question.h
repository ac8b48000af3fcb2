#pragma once

#include <string>

#include "net/credentials.h"

namespace mi::app {

// The login dialog's wording, all of it here.
inline constexpr const char* kProxyLoginTitle = "Proxy Login";
inline constexpr const char* kServerLoginTitle = "Server Login";
inline constexpr const char* kLogonRefusedNote = "It did not accept your Windows sign-in.";
inline constexpr const char* kUnencryptedWarning =
    "Warning: the password would travel unencrypted (Basic over http): anyone on the network "
    "between can read it.";

// What the dialog says about who asks: the asker's scheme, host and port on
// a line of their own that always shows, the realm (the peer's text, made
// printable), whether the proxy refused the Windows sign-in, and a warning
// when the answer would travel unencrypted.
std::string CredentialsQuestion(const mi::net::TCredentialsRequest& request);

}  // namespace mi::app
