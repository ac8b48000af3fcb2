#include <gtest/gtest.h>

#include "net/test_pki.h"
#include "net/tls_trust.h"

namespace {

// The loopback HTTPS servers are trusted through the run's own CA.
class TNetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { mi::net::SetExtraTlsAnchorPem(mi::test::TestPki().caPem); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TNetEnvironment);

}  // namespace
