#pragma once

#include <string>

namespace mi::net {

// TLS peers are checked against the system store plus these anchors (PEM,
// one or more certificates). The build's extra anchor by default; a test
// replaces it with its own CA.
void SetExtraTlsAnchorPem(std::string pem);
std::string ExtraTlsAnchorPem();

}  // namespace mi::net
