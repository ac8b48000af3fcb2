#include "net/curl_tls_trust.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "net/curl_library.h"
#include "net/tls_trust.h"
#include "platform/linux/openssl_holders.h"
#include "platform/linux/openssl_library.h"

namespace mi::net {

namespace {

// Adds the extra anchors to the verify store OpenSSL built from the system's.
// Broken certificates in the text are skipped: they can only make trust
// narrower.
CURLcode SslContextCallback(CURL*, void* sslCtx, void*) {
  const std::string pem = ExtraTlsAnchorPem();
  if (pem.empty() || !sslCtx)
    return CURLE_OK;
  // libcurl has loaded the same OpenSSL for this context: only a broken
  // installation fails here, and the transfer with it.
  if (!platform::OpenOpenSsl())
    return CURLE_SSL_CERTPROBLEM;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  platform::TBioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!store || !bio)
    return CURLE_OK;
  for (;;) {
    platform::TX509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert)
      break;
    X509_STORE_add_cert(store, cert.get());  // takes its own reference
  }
  ERR_clear_error();  // the end of the text reads as an error
  return CURLE_OK;
}

}  // namespace

// OpenSSL's own store of the system's roots, the extra anchors added to it;
// revocation is not checked (OpenSSL has no source for it).
TTlsTrustSettings TlsTrustSettings() {
  return {};
}

void ApplyTlsTrust(CURL* h) {
  Curl().easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &SslContextCallback);
  // The extra anchors go into each new store; a cached store would carry them over.
  Curl().easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
}

}  // namespace mi::net
