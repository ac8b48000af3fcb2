#pragma once

#include <string>

#ifndef _WIN32
#include <openssl/evp.h>
#include <openssl/x509.h>
#endif

namespace mi::test {

// A CA and a server certificate for 127.0.0.1 and localhost, made once per
// test run. On Linux they are made in memory; the Windows programs read the
// CA that the Linux-side helper made for its certificate (linux_services.h).
struct TTestPki {
  std::string caPem;
#ifndef _WIN32
  X509* serverCert = nullptr;
  EVP_PKEY* serverKey = nullptr;
#endif
};

const TTestPki& TestPki();

// Another CA's certificate: trusting only it must make the server untrusted.
const std::string& StrangerCaPem();

}  // namespace mi::test
