// The OpenSSL functions the installer calls, each forwarding to the library
// opened on first use (openssl_library.h), so the program need not link it.
// Each keeps OpenSSL's own declaration: a signature that differs from the
// header's does not compile. A call OpenSSL gained in the code and missing
// here fails the installer's link, naming it.
//
// Only the installer links this file; the forwarders stay inside it (an
// executable exports nothing that no linked library refers to), so libcurl's
// copy of OpenSSL never calls back into them.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/linux/openssl_library.h"

namespace {

// The entry point, typed as declared; a process that cannot reach it has no
// way on: every caller opened OpenSSL first and reported a failure then.
template <class F>
F Entry(const char* name) {
  if (void* entry = mi::platform::OpenSslEntry(name))
    return reinterpret_cast<F>(entry);
  const mi::platform::TStatus& opened = mi::platform::OpenOpenSsl();
  std::fprintf(stderr, "OpenSSL's %s is not available%s%s\n", name, opened ? "" : ": ",
               opened ? "" : opened.ErrorText().c_str());
  std::abort();
}

}  // namespace

#define MI_FORWARD(name, params, args)                         \
  extern "C" auto name params->decltype(::name args) {         \
    static const auto entry = Entry<decltype(&::name)>(#name); \
    return entry args;                                         \
  }

MI_FORWARD(ASN1_STRING_to_UTF8, (unsigned char** out, const ASN1_STRING* in), (out, in))
MI_FORWARD(BIO_ctrl, (BIO * bp, int cmd, long larg, void* parg), (bp, cmd, larg, parg))
MI_FORWARD(BIO_f_md, (void), ())
MI_FORWARD(BIO_f_null, (void), ())
MI_FORWARD(BIO_free, (BIO * a), (a))
MI_FORWARD(BIO_new, (const BIO_METHOD* type), (type))
MI_FORWARD(BIO_new_mem_buf, (const void* buf, int len), (buf, len))
MI_FORWARD(BIO_push, (BIO * b, BIO* append), (b, append))
MI_FORWARD(CMS_ContentInfo_free, (CMS_ContentInfo * a), (a))
MI_FORWARD(CMS_SignerInfo_get0_algs,
           (CMS_SignerInfo * si, EVP_PKEY** pk, X509** signer, X509_ALGOR** pdig,
            X509_ALGOR** psig),
           (si, pk, signer, pdig, psig))
MI_FORWARD(CMS_SignerInfo_verify_content, (CMS_SignerInfo * si, BIO* chain), (si, chain))
MI_FORWARD(CMS_get0_SignerInfos, (CMS_ContentInfo * cms), (cms))
MI_FORWARD(CMS_get0_eContentType, (CMS_ContentInfo * cms), (cms))
MI_FORWARD(CMS_get0_type, (const CMS_ContentInfo* cms), (cms))
MI_FORWARD(CMS_is_detached, (CMS_ContentInfo * cms), (cms))
MI_FORWARD(CMS_verify,
           (CMS_ContentInfo * cms, STACK_OF(X509) * certs, X509_STORE* store, BIO* dcont, BIO* out,
            unsigned int flags),
           (cms, certs, store, dcont, out, flags))
MI_FORWARD(CRYPTO_free, (void* ptr, const char* file, int line), (ptr, file, line))
MI_FORWARD(ERR_clear_error, (void), ())
MI_FORWARD(ERR_get_error_all,
           (const char** file, int* line, const char** func, const char** data, int* flags),
           (file, line, func, data, flags))
MI_FORWARD(ERR_new, (void), ())
MI_FORWARD(ERR_reason_error_string, (unsigned long e), (e))
MI_FORWARD(ERR_set_debug, (const char* file, int line, const char* func), (file, line, func))
MI_FORWARD(ERR_vset_error, (int lib, int reason, const char* fmt, va_list args),
           (lib, reason, fmt, args))
MI_FORWARD(EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
MI_FORWARD(EVP_CIPHER_CTX_new, (void), ())
MI_FORWARD(EVP_CIPHER_CTX_set_padding, (EVP_CIPHER_CTX * c, int pad), (c, pad))
MI_FORWARD(EVP_Digest,
           (const void* data, size_t count, unsigned char* md, unsigned int* size,
            const EVP_MD* type, ENGINE* impl),
           (data, count, md, size, type, impl))
MI_FORWARD(EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl),
           (ctx, type, impl))
MI_FORWARD(EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt), (ctx, d, cnt))
MI_FORWARD(EVP_EncryptInit_ex,
           (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
            const unsigned char* iv),
           (ctx, cipher, impl, key, iv))
MI_FORWARD(EVP_EncryptUpdate,
           (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
           (ctx, out, outl, in, inl))
MI_FORWARD(EVP_MD_CTX_copy_ex, (EVP_MD_CTX * out, const EVP_MD_CTX* in), (out, in))
MI_FORWARD(EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
MI_FORWARD(EVP_MD_CTX_new, (void), ())
MI_FORWARD(EVP_aes_128_cbc, (void), ())
MI_FORWARD(EVP_aes_192_cbc, (void), ())
MI_FORWARD(EVP_aes_256_cbc, (void), ())
MI_FORWARD(EVP_md5, (void), ())
MI_FORWARD(EVP_sha256, (void), ())
MI_FORWARD(OBJ_obj2nid, (const ASN1_OBJECT* o), (o))
MI_FORWARD(OPENSSL_sk_new_null, (void), ())
MI_FORWARD(OPENSSL_sk_num, (const OPENSSL_STACK* st), (st))
MI_FORWARD(OPENSSL_sk_pop_free, (OPENSSL_STACK * st, void (*func)(void*)), (st, func))
MI_FORWARD(OPENSSL_sk_push, (OPENSSL_STACK * st, const void* data), (st, data))
MI_FORWARD(OPENSSL_sk_value, (const OPENSSL_STACK* st, int i), (st, i))
MI_FORWARD(PEM_read_bio_X509, (BIO * bp, X509** x, pem_password_cb* cb, void* u), (bp, x, cb, u))
MI_FORWARD(SSL_CTX_get_cert_store, (const SSL_CTX* ctx), (ctx))
MI_FORWARD(X509_ALGOR_get0,
           (const ASN1_OBJECT** paobj, int* pptype, const void** ppval, const X509_ALGOR* algor),
           (paobj, pptype, ppval, algor))
MI_FORWARD(X509_NAME_ENTRY_get_data, (const X509_NAME_ENTRY* ne), (ne))
MI_FORWARD(X509_NAME_get_entry, (const X509_NAME* name, int loc), (name, loc))
MI_FORWARD(X509_NAME_get_index_by_NID, (const X509_NAME* name, int nid, int lastpos),
           (name, nid, lastpos))
MI_FORWARD(X509_STORE_add_cert, (X509_STORE * ctx, X509* x), (ctx, x))
MI_FORWARD(X509_STORE_free, (X509_STORE * v), (v))
MI_FORWARD(X509_STORE_new, (void), ())
MI_FORWARD(X509_STORE_set_purpose, (X509_STORE * ctx, int purpose), (ctx, purpose))
MI_FORWARD(X509_free, (X509 * a), (a))
MI_FORWARD(X509_get_extended_key_usage, (X509 * x), (x))
MI_FORWARD(X509_get_extension_flags, (X509 * x), (x))
MI_FORWARD(X509_get_key_usage, (X509 * x), (x))
MI_FORWARD(X509_get_subject_name, (const X509* a), (a))
MI_FORWARD(d2i_CMS_ContentInfo, (CMS_ContentInfo * *a, const unsigned char** in, long len),
           (a, in, len))

// Variadic in OpenSSL: handed on through its va_list form.
extern "C" void ERR_set_error(int lib, int reason, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  ERR_vset_error(lib, reason, fmt, args);
  va_end(args);
}
