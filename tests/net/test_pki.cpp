/*
 * Makes the keys and certificates for TLS tests in memory. MakeCert serves both kinds: without an
 * issuer the certificate signs itself and becomes a CA, with one it becomes a server certificate.
 * TestPki gives out its CA as PEM text and the server pair as raw OpenSSL handles, and
 * StrangerCaPem gives an unrelated CA. Both build their result on the first call and keep it in a
 * static; if Check throws, the static stays unset and the next call tries again.
 */
#include "net/test_pki.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

#include "platform/linux/openssl_holders.h"

namespace mi::test {

namespace {

using TKey = mi::platform::TKeyPtr;
using TCert = mi::platform::TX509Ptr;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext, "extension");
  // X509_add_ext stores a copy, so the extension is still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

TCert MakeCert(const char* cn, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial) {
  TCert cert(X509_new());
  Check(cert != nullptr, "certificate");
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from an hour ago, which tolerates a slightly slow clock, until 86400 * 2 = 172800
  // seconds ahead, two days.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400L * 2);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  // A CA is its own issuer, so its subject name must be filled in before it is copied as the
  // issuer name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (!issuer) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // Clients match the host against these names, so both the address and localhost work.
    AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  }
  // Signing comes last because the signature covers all fields set above. X509_sign returns the
  // signature's size, or 0 on failure.
  Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
  return cert;
}

std::string ToPem(X509* cert) {
  mi::platform::TBioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  // data points into the BIO's own memory and has no terminating null, so it is copied by size
  // before the BIO is freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

const TTestPki& TestPki() {
  static const TTestPki pki = [] {
    TKey caKey(EVP_EC_gen("P-256"));
    TKey serverKey(EVP_EC_gen("P-256"));
    Check(caKey && serverKey, "keys");
    TCert ca = MakeCert("Transport Test CA", caKey.get(), nullptr, nullptr, 1);
    TCert server = MakeCert("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), 2);
    TTestPki made;
    made.caPem = ToPem(ca.get());
    // The holders would free the handles when the lambda returns, so ownership is let go here and
    // below.
    made.serverCert = server.release();  // live for the whole run
    made.serverKey = serverKey.release();
    return made;
  }();
  return pki;
}

const std::string& StrangerCaPem() {
  static const std::string pem = [] {
    TKey key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    // The temporary certificate lives to the end of the full expression, long enough for ToPem to
    // read it.
    return ToPem(MakeCert("Stranger CA", key.get(), nullptr, nullptr, 3).get());
  }();
  return pem;
}

}  // namespace mi::test
