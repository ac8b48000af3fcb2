/*
 * Ties OpenSSL objects to their free functions through unique_ptr deleters, so they are released
 * on every way out of a scope.
 */
#pragma once

#include <memory>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace mi::platform {

// Owners of the OpenSSL objects the signature check, the TLS trust and the
// tests use.
struct TBioFree {
  // Frees this one BIO, not those pushed after it in a chain.
  void operator()(BIO* p) const { BIO_free(p); }
};
struct TX509Free {
  void operator()(X509* p) const { X509_free(p); }
};
struct TX509StoreFree {
  void operator()(X509_STORE* p) const { X509_STORE_free(p); }
};
struct TX509StackFree {
  // Frees the certificates along with the stack, so each one pushed must bring a reference of its
  // own; a borrowed one would be released twice.
  void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
};
struct TKeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct TCmsFree {
  void operator()(CMS_ContentInfo* p) const { CMS_ContentInfo_free(p); }
};

using TBioPtr = std::unique_ptr<BIO, TBioFree>;
using TX509Ptr = std::unique_ptr<X509, TX509Free>;
using TX509StorePtr = std::unique_ptr<X509_STORE, TX509StoreFree>;
using TX509StackPtr = std::unique_ptr<STACK_OF(X509), TX509StackFree>;
using TKeyPtr = std::unique_ptr<EVP_PKEY, TKeyFree>;
using TCmsPtr = std::unique_ptr<CMS_ContentInfo, TCmsFree>;

}  // namespace mi::platform
