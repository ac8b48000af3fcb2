#pragma once

#include <string>

namespace mi::net {

// TLS peers are checked against the system store plus these anchors (PEM,
// one or more certificates). The build's extra anchor by default; a test
// replaces it with its own CA.
void SetExtraTlsAnchorPem(std::string pem);
std::string ExtraTlsAnchorPem();

// Adds the extra anchors to an OpenSSL SSL_CTX's verify store. Broken
// certificates in the text are skipped: they can only make trust narrower.
void AddExtraTlsAnchors(void* sslCtx);

}  // namespace mi::net
