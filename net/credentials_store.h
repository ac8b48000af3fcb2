#pragma once

#include <optional>
#include <string>

#include "net/credentials.h"

namespace mi::net {

// Credentials the user gave, kept for the rest of the process so that later
// requests to the same server or through the same proxy do not ask again.
// Memory only: never written anywhere, wiped when forgotten.
// Keys: ServerKey / ProxyKey.
std::optional<TCredentials> StoredCredentials(const std::string& key);
void StoreCredentials(const std::string& key, const TCredentials& credentials);
// Forgets the key's credentials when they are still these (refused ones).
void ForgetCredentials(const std::string& key, const TCredentials& refused);
// Wipes everything; at process end and between tests.
void ForgetAllCredentials();

std::string ServerKey(bool secure, const std::string& host, long port);
// proxyAddress: a normalised proxy address, scheme://host:port.
std::string ProxyKey(const std::string& proxyAddress);

// What a proxy is offered: the credentials the user gave for it in this run,
// else the ones its setting carries.
TCredentials CredentialsForProxy(const std::string& proxyAddress, const TCredentials& fromSetting);

}  // namespace mi::net
