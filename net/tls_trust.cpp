#include "net/tls_trust.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>

#include "mi/build_settings.h"
#include "platform/openssl_holders.h"

namespace mi::net {

namespace {

std::mutex g_mutex;
std::string& AnchorPem() {
  static std::string pem = mi::settings::kExtraTlsAnchorPem;
  return pem;
}

}  // namespace

void SetExtraTlsAnchorPem(std::string pem) {
  std::lock_guard lock(g_mutex);
  AnchorPem() = std::move(pem);
}

std::string ExtraTlsAnchorPem() {
  std::lock_guard lock(g_mutex);
  return AnchorPem();
}

void AddExtraTlsAnchors(void* sslCtx) {
  const std::string pem = ExtraTlsAnchorPem();
  if (pem.empty() || !sslCtx) return;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  platform::TBioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!store || !bio) return;
  for (;;) {
    platform::TX509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) break;
    X509_STORE_add_cert(store, cert.get());  // takes its own reference
  }
  ERR_clear_error();  // the end of the text reads as an error
}

}  // namespace mi::net
