#pragma once

#include <curl/curl.h>

namespace mi::net {

// Makes a transfer check its TLS peer against the system's anchors plus the
// extra ones (tls_trust.h) as they are now, and nothing else.
void ApplyTlsTrust(CURL* handle);

}  // namespace mi::net
