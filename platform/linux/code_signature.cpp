#include "platform/linux/code_signature.h"

#include <climits>
#include <openssl/err.h>
#include <openssl/obj_mac.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "mi/build_settings.h"
#include "platform/linux/openssl_holders.h"
#include "platform/linux/openssl_library.h"
#include "platform/mapped_file.h"
#include "platform/signature_trailer.h"

namespace mi::platform {

namespace {

TStatus Fail(std::string reason) {
  return TError{std::move(reason)};
}

// The reason of the newest OpenSSL error with its detail, and a clear queue.
std::string TakeOpenSslError() {
  std::string text;
  const char* data = nullptr;
  int flags = 0;
  unsigned long code;
  while ((code = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags)) != 0) {
    const char* reason = ERR_reason_error_string(code);
    text = reason ? reason : "unknown error";
    if (data && *data && (flags & ERR_TXT_STRING))
      text += std::string(": ") + data;
  }
  return text;
}

TX509StackPtr ReadCertificates(std::string_view pem) {
  TX509StackPtr certs(sk_X509_new_null());
  if (!certs || pem.empty() || pem.size() > INT_MAX)
    return certs;
  TBioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  while (bio) {
    X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
    if (!cert)
      break;
    if (!sk_X509_push(certs.get(), cert))
      X509_free(cert);
  }
  ERR_clear_error();  // the end of the text reads as an error
  return certs;
}

bool IsStrongDigest(const X509_ALGOR* digest) {
  const ASN1_OBJECT* oid = nullptr;
  X509_ALGOR_get0(&oid, nullptr, nullptr, digest);
  switch (OBJ_obj2nid(oid)) {
    case NID_sha256:
    case NID_sha384:
    case NID_sha512:
    case NID_sha3_256:
    case NID_sha3_384:
    case NID_sha3_512:
      return true;
    default:
      return false;
  }
}

// The subject's single common name; empty when it has none or several.
std::string CommonName(X509* cert) {
  X509_NAME* subject = X509_get_subject_name(cert);
  int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (index < 0 || X509_NAME_get_index_by_NID(subject, NID_commonName, index) >= 0)
    return {};
  ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
  unsigned char* utf8 = nullptr;
  int length = ASN1_STRING_to_UTF8(&utf8, value);
  if (length < 0)
    return {};
  std::string name(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
  OPENSSL_free(utf8);
  return name;
}

// Structure first, so nothing unexpected reaches the verification.
std::string CheckStructure(CMS_ContentInfo* cms) {
  if (OBJ_obj2nid(CMS_get0_type(cms)) != NID_pkcs7_signed)
    return "The signature is not SignedData";
  if (OBJ_obj2nid(CMS_get0_eContentType(cms)) != NID_pkcs7_data || CMS_is_detached(cms) != 1) {
    return "The signature does not sign detached data";
  }
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
  if (!signers || sk_CMS_SignerInfo_num(signers) != 1)
    return "The signature must have exactly one signer";
  X509_ALGOR* digest = nullptr;
  CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(signers, 0), nullptr, nullptr, &digest, nullptr);
  if (!digest || !IsStrongDigest(digest))
    return "The signature's digest is weaker than SHA-256";
  return {};
}

// The content check of CMS_verify, on a digest made as the bytes arrived:
// OpenSSL's own comparison with the signed digest (or its signature over it)
// reads the digest from an md filter, so the filter is handed the state.
bool ContentMatchesDigest(CMS_ContentInfo* cms, const EVP_MD_CTX* contentState) {
  TBioPtr md(BIO_new(BIO_f_md()));
  EVP_MD_CTX* mdState = nullptr;
  if (!md || BIO_get_md_ctx(md.get(), &mdState) != 1 ||
      EVP_MD_CTX_copy_ex(mdState, contentState) != 1)
    return false;
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
  if (CMS_SignerInfo_verify_content(signer, md.get()) == 1)
    return true;
  // The reason CMS_verify gives for a content that does not match.
  ERR_raise(ERR_LIB_CMS, CMS_R_CONTENT_VERIFY_ERROR);
  return false;
}

// The streamed digest's state over the content, when the signer digests with
// its algorithm and it still holds the content's end.
TMdCtxPtr StreamedContentState(CMS_ContentInfo* cms, const TAppendedSignature& parts,
                               std::string_view file, const TTrailingDigest* streamed) {
  if (!streamed || streamed->Size() != file.size())
    return nullptr;
  X509_ALGOR* digest = nullptr;
  CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0), nullptr, nullptr,
                           &digest, nullptr);
  const ASN1_OBJECT* oid = nullptr;
  X509_ALGOR_get0(&oid, nullptr, nullptr, digest);
  if (OBJ_obj2nid(oid) != NID_sha256)
    return nullptr;
  return streamed->StateOver(parts.content.size());
}

TStatus Verify(std::string_view file, const TSignaturePolicy& policy,
               const TTrailingDigest* streamed) {
  if (const TStatus& opened = OpenOpenSsl(); !opened)
    return opened;
  if (policy.expectedSigner.empty())
    return Fail("No expected signer is configured");
  TX509StackPtr anchors = ReadCertificates(policy.trustAnchorPem);
  if (!anchors || sk_X509_num(anchors.get()) == 0)
    return Fail("No signature trust anchor is configured");

  const auto found = FindAppendedSignature(file);
  if (!found)
    return found.ToStatus();
  const TAppendedSignature& parts = *found;
  if (parts.content.size() > INT_MAX)
    return Fail("The file is too large to verify");

  const auto* der = reinterpret_cast<const unsigned char*>(parts.signature.data());
  const unsigned char* cursor = der;
  TCmsPtr cms(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(parts.signature.size())));
  if (!cms || cursor != der + parts.signature.size()) {
    ERR_clear_error();
    return Fail("The signature is not one DER structure of its stated length");
  }
  if (std::string problem = CheckStructure(cms.get()); !problem.empty())
    return Fail(problem);

  // Only the maker's anchor: no system store, no partial chains. The store's
  // purpose "any" keeps CMS from demanding e-mail protection; code signing is
  // checked below, as OpenSSL 3.0 has no purpose for it.
  TX509StorePtr store(X509_STORE_new());
  if (!store)
    return Fail("Out of memory");
  for (int i = 0; i < sk_X509_num(anchors.get()); ++i) {
    if (!X509_STORE_add_cert(store.get(), sk_X509_value(anchors.get(), i))) {
      return Fail("The trust anchor cannot be used: " + TakeOpenSslError());
    }
  }
  X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);

  TX509StackPtr known = ReadCertificates(policy.knownSignerCertsPem);
  const TMdCtxPtr contentState = StreamedContentState(cms.get(), parts, file, streamed);
  // With the digest at hand CMS_verify checks all but the content, over none.
  const int hashedHere = contentState ? 0 : static_cast<int>(parts.content.size());
  TBioPtr content(BIO_new_mem_buf(parts.content.data(), hashedHere));
  // Handed a memory BIO, OpenSSL 3.0's CMS_verify reads a copy of it, which
  // it leaks when the signed data's digests cannot be set up; through a null
  // filter it reads the content in place.
  TBioPtr reader(BIO_new(BIO_f_null()));
  if (!content || !reader || !known)
    return Fail("Out of memory");
  BIO_push(reader.get(), content.get());
  ERR_clear_error();
  const unsigned int flags = CMS_BINARY | (contentState ? CMS_NO_CONTENT_VERIFY : 0);
  if (CMS_verify(cms.get(), known.get(), store.get(), reader.get(), nullptr, flags) != 1 ||
      (contentState && !ContentMatchesDigest(cms.get(), contentState.get()))) {
    return Fail("The signature does not verify: " + TakeOpenSslError());
  }

  X509* signer = nullptr;
  CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0), nullptr,
                           &signer, nullptr, nullptr);
  if (!signer)
    return Fail("The signer's certificate was not found");
  const uint32_t extensions = X509_get_extension_flags(signer);
  if (!(extensions & EXFLAG_XKUSAGE) || !(X509_get_extended_key_usage(signer) & XKU_CODE_SIGN)) {
    return Fail("The signer's certificate is not for code signing");
  }
  if ((extensions & EXFLAG_KUSAGE) && !(X509_get_key_usage(signer) & KU_DIGITAL_SIGNATURE)) {
    return Fail("The signer's certificate may not make signatures");
  }
  std::string name = CommonName(signer);
  if (name != policy.expectedSigner) {
    return Fail("The setup is signed by \"" + name + "\", not by \"" + policy.expectedSigner +
                "\"");
  }
  return {};
}

}  // namespace

TStatus VerifySignedImage(std::string_view file, const TSignaturePolicy& policy) {
  return Verify(file, policy, nullptr);
}

TStatus VerifySignedImage(std::string_view file, const TSignaturePolicy& policy,
                          const TTrailingDigest& streamed) {
  return Verify(file, policy, &streamed);
}

TStatus VerifyCodeSignature(const std::string& path, const TSignaturePolicy& policy) {
  const auto file = TMappedFile::Open(path);
  if (!file)
    return file.ToStatus();
  return VerifySignedImage(file->Bytes(), policy);
}

TSignaturePolicy TSignaturePolicy::FromBuildSettings() {
  return {settings::kSignerTrustAnchorPem, settings::kExpectedSigner,
          settings::kKnownSignerCertsPem};
}

}  // namespace mi::platform
