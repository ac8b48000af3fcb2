#include "net/curl_tls_trust.h"

#include "platform/win32/windows_api.h"
#include <wincrypt.h>

#include <string>

#include "net/curl_library.h"
#include "net/tls_trust.h"
#include "platform/base64_text.h"

namespace mi::net {

namespace {

// The system's root store as PEM. Schannel given a CA file trusts that file
// alone, and given none it took a server from an unknown CA under wine: so
// every transfer gets the roots and the extra anchors as one blob.
std::string SystemRootsPem() {
  std::string pem;
  HCERTSTORE store = ::CertOpenSystemStoreW(0, L"ROOT");
  if (!store) return pem;  // no system roots: only the extra anchors are trusted
  for (PCCERT_CONTEXT cert = nullptr; (cert = ::CertEnumCertificatesInStore(store, cert)) != nullptr;) {
    pem += "-----BEGIN CERTIFICATE-----\n";
    pem += platform::EncodeBase64(
        std::string_view(reinterpret_cast<const char*>(cert->pbCertEncoded), cert->cbCertEncoded), 64);
    pem += "\n-----END CERTIFICATE-----\n";
  }
  ::CertCloseStore(store, 0);
  return pem;
}

// Read once: the roots a run starts with are the ones it trusts.
const std::string& CachedSystemRootsPem() {
  static const std::string pem = SystemRootsPem();
  return pem;
}

}  // namespace

void ApplyTlsTrust(CURL* h) {
  std::string pem = CachedSystemRootsPem();
  pem += ExtraTlsAnchorPem();
  curl_blob blob{pem.data(), pem.size(), CURL_BLOB_COPY};
  Curl().easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
}

}  // namespace mi::net
