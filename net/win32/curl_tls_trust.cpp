#include "net/curl_tls_trust.h"

#include "platform/win32/windows_api.h"
#include <wincrypt.h>

#include <string>

#include "net/curl_library.h"
#include "net/tls_trust.h"
#include "platform/base64_text.h"

namespace mi::net {

namespace {

// The system's root store as PEM, for a build with an extra anchor: Schannel
// given a CA blob trusts that blob alone.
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

TTlsTrustSettings SettingsFor(const std::string& extraAnchorPem) {
  TTlsTrustSettings settings;
  settings.caBlob = !extraAnchorPem.empty();
  settings.sslOptions = CURLSSLOPT_REVOKE_BEST_EFFORT;
  return settings;
}

}  // namespace

// Without an extra anchor (a release) Schannel validates the peer itself
// against the system store: roots it lacks are fetched on demand, and their
// usage limits and distrust dates hold. A CA blob would replace all that
// with a chain engine that knows the blob's roots only. Revocation is best
// effort either way: a revoked certificate fails, an unreachable list (a
// TLS-inspecting proxy, no distribution point) does not.
TTlsTrustSettings TlsTrustSettings() { return SettingsFor(ExtraTlsAnchorPem()); }

void ApplyTlsTrust(CURL* h) {
  const std::string extra = ExtraTlsAnchorPem();
  const TTlsTrustSettings settings = SettingsFor(extra);
  Curl().easy_setopt(h, CURLOPT_SSL_OPTIONS, settings.sslOptions);
  if (!settings.caBlob) {
    // No CA file either: one would turn the system's validation off.
    Curl().easy_setopt(h, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    return;
  }
  std::string pem = CachedSystemRootsPem();
  pem += extra;
  curl_blob blob{pem.data(), pem.size(), CURL_BLOB_COPY};
  Curl().easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
}

}  // namespace mi::net
