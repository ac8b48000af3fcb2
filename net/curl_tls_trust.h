#pragma once

#include <curl/curl.h>

namespace mi::net {

// What a transfer is told about trust, for the extra anchors (tls_trust.h)
// as they are now.
struct TTlsTrustSettings {
  // The peer is checked against a CA blob of ours (the system's roots plus
  // the extra anchors) rather than by the system's own validation.
  bool caBlob = false;
  long sslOptions = 0;  // CURLOPT_SSL_OPTIONS
};
TTlsTrustSettings TlsTrustSettings();

// Makes a transfer check its TLS peer against the system's anchors plus the
// extra ones as they are now, and nothing else.
void ApplyTlsTrust(CURL* handle);

}  // namespace mi::net
