#include "net/test_pki.h"

#include "net/tls_front.h"

namespace mi::test {

const TTestPki& TestPki() {
  static const TTestPki pki{TlsFrontFile("ca.pem")};
  return pki;
}

const std::string& StrangerCaPem() {
  static const std::string pem = TlsFrontFile("stranger.pem");
  return pem;
}

}  // namespace mi::test
