/*
 * Runs each input through the signature check and, when it is accepted, through a second
 * verification built directly on OpenSSL. The comparison goes one way: a refusal only has to carry
 * a reason and is not held against the reference. An accepted input is then checked again with one
 * content bit flipped.
 */
#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/linux/code_signature.h"
#include "platform/signature_trailer.h"

namespace {

template <typename T, void (*Free)(T*)>
struct TFree {
  void operator()(T* p) const { Free(p); }
};
using TBio = std::unique_ptr<BIO, TFree<BIO, BIO_free_all>>;
using TCms = std::unique_ptr<CMS_ContentInfo, TFree<CMS_ContentInfo, CMS_ContentInfo_free>>;
using TStore = std::unique_ptr<X509_STORE, TFree<X509_STORE, X509_STORE_free>>;
// Frees the certificates along with the stack, so a TCerts owns every one pushed into it.
void FreeCerts(STACK_OF(X509) * certs) { sk_X509_pop_free(certs, X509_free); }
using TCerts = std::unique_ptr<STACK_OF(X509), TFree<STACK_OF(X509), FreeCerts>>;

// The BIO reads the caller's bytes in place, so they must outlive it.
TBio MemoryBio(std::string_view bytes) {
  return TBio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

// Reading stops at the first block that does not parse, or at the end; text without certificates
// gives an empty stack.
TCerts ReadCerts(const std::string& pem) {
  TCerts certs(sk_X509_new_null());
  TBio bio = MemoryBio(pem);
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) sk_X509_push(certs.get(), cert);
  return certs;
}

// The reference: OpenSSL's own CMS check of the detached signature over the
// content, chained to the anchor alone.
bool ReferenceAccepts(std::string_view file, const mi::platform::TSignaturePolicy& policy) {
  auto found = mi::platform::FindAppendedSignature(file);
  if (!found) return false;
  TBio sigBio = MemoryBio(found->signature);
  TCms cms(d2i_CMS_bio(sigBio.get(), nullptr));
  if (!cms) return false;
  TStore store(X509_STORE_new());
  TCerts anchors = ReadCerts(policy.trustAnchorPem);
  for (int i = 0; i < sk_X509_num(anchors.get()); ++i) X509_STORE_add_cert(store.get(), sk_X509_value(anchors.get(), i));
  // CMS_verify otherwise expects an S/MIME signing purpose, which would refuse a certificate meant
  // for code signing alone.
  X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
  TCerts known = ReadCerts(policy.knownSignerCertsPem);
  TBio content = MemoryBio(found->content);
  return CMS_verify(cms.get(), known.get(), store.get(), content.get(), nullptr, CMS_BINARY) == 1;
}

}  // namespace

// The check under this build's policy never accepts what the reference
// refuses, and an accepted file stops being accepted once its content changes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto policy = mi::platform::TSignaturePolicy::FromBuildSettings();
  std::string_view file(reinterpret_cast<const char*>(data), size);
  auto verdict = mi::platform::VerifySignedImage(file, policy);
  if (!verdict) {
    FUZZ_CHECK(!verdict.ErrorText().empty());
    return 0;
  }
  FUZZ_CHECK(ReferenceAccepts(file, policy));
  // Found for certain here, since ReferenceAccepts returns false without it.
  auto found = mi::platform::FindAppendedSignature(file);
  if (!found->content.empty()) {
    std::string changed(file);
    // The length stays the same; 10 content bytes get byte 5 changed.
    changed[found->content.size() / 2] ^= 1;
    FUZZ_CHECK(!mi::platform::VerifySignedImage(changed, policy));
  }
  return 0;
}
