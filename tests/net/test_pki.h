#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace mi::test {

// A CA and a server certificate for 127.0.0.1 and localhost, made once per
// test run; nothing is read from or written to disk.
struct TTestPki {
  std::string caPem;
  X509* serverCert = nullptr;
  EVP_PKEY* serverKey = nullptr;
};

const TTestPki& TestPki();

// Another CA's certificate: trusting only it must make the server untrusted.
const std::string& StrangerCaPem();

}  // namespace mi::test
