/*
 * Reads the test certificates through LinuxServicesFile, each once on first use, and returns
 * references that stay valid.
 */
#include "net/test_pki.h"

#include "net/linux_services.h"

namespace mi::test {

const TTestPki& TestPki() {
  static const TTestPki pki{LinuxServicesFile("ca.pem")};
  return pki;
}

const std::string& StrangerCaPem() {
  static const std::string pem = LinuxServicesFile("stranger.pem");
  return pem;
}

}  // namespace mi::test
