/*
 * Decides whether a program file carries an Authenticode signature by the signer a policy names,
 * under the policy's own trust anchor. The anchors are loaded first, then the file's layout and
 * signature blob. CheckSignedData builds the proof link by link: the file's digest matches the
 * signed content, the content matches the signer's signed attributes, and the signature over those
 * attributes verifies with the signer's certificate. CheckSigner then judges that certificate and
 * its chain. The first link that fails ends the check with its reason, and an empty status means
 * that all of them held.
 */
#include "platform/win32/code_signature.h"

#define WIN32_LEAN_AND_MEAN
// Keeps windows.h from defining a min macro, which would break the std::min calls below.
#define NOMINMAX 1
#include <windows.h>
// After windows.h:
#include <wincrypt.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "mi/build_settings.h"
#include "platform/authenticode_content.h"
#include "platform/authenticode_digest.h"
#include "platform/file_read_at.h"
#include "platform/pe_signature_layout.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

namespace {

TStatus Fail(std::string reason) { return TError{std::move(reason)}; }

// SPC_INDIRECT_DATA_OBJID: what Authenticode signs.
constexpr char kIndirectDataOid[] = "1.3.6.1.4.1.311.2.1.4";

struct TStoreClose {
  void operator()(void* store) const { ::CertCloseStore(store, 0); }
};
using TStorePtr = std::unique_ptr<void, TStoreClose>;
struct TChainFree {
  void operator()(const CERT_CHAIN_CONTEXT* chain) const { ::CertFreeCertificateChain(chain); }
};
using TChainPtr = std::unique_ptr<const CERT_CHAIN_CONTEXT, TChainFree>;

// The policy's PEM certificates in a memory store; empty when there are none.
TStorePtr AnchorStore(const std::string& pem) {
  TStorePtr store(::CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  if (!store) return store;
  static constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  for (std::size_t at = pem.find("-----BEGIN CERTIFICATE-----"); at != std::string::npos;
       at = pem.find("-----BEGIN CERTIFICATE-----", at)) {
    const std::size_t end = pem.find(kEnd, at);
    // A begin marker without an end marker stops the search; the certificates added so far stay.
    if (end == std::string::npos) break;
    const std::string block = pem.substr(at, end + kEnd.size() - at);
    // Moved on before the decoding, so that a block skipped by one of the continues below is not
    // found again for ever.
    at = end;
    DWORD size = 0;
    // The first call only asks for the decoded size, the second fills the buffer. A block that
    // does not decode is left out and the others still count.
    if (!::CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                                nullptr, &size, nullptr, nullptr))
      continue;
    std::vector<BYTE> der(size);
    if (!::CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                                der.data(), &size, nullptr, nullptr))
      continue;
    ::CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_ALWAYS,
                                       nullptr);
  }
  return store;
}

// Compares the whole encoded certificate, so one that merely shares a name or key with an anchor
// does not match. The enumeration frees the context passed back to it; only the early return has
// to free the one it holds.
bool StoreHolds(HCERTSTORE store, const CERT_CONTEXT* cert) {
  for (const CERT_CONTEXT* held = nullptr; (held = ::CertEnumCertificatesInStore(store, held)) != nullptr;) {
    if (held->cbCertEncoded == cert->cbCertEncoded &&
        std::memcmp(held->pbCertEncoded, cert->pbCertEncoded, cert->cbCertEncoded) == 0) {
      ::CertFreeCertificateContext(held);
      return true;
    }
  }
  return false;
}

bool IsEmpty(HCERTSTORE store) {
  const CERT_CONTEXT* first = ::CertEnumCertificatesInStore(store, nullptr);
  // No further enumeration call takes this context back, so it is freed here.
  if (first) ::CertFreeCertificateContext(first);
  return first == nullptr;
}

struct TMsgClose {
  void operator()(void* message) const { ::CryptMsgClose(message); }
};
using TMsgPtr = std::unique_ptr<void, TMsgClose>;
struct TCertFree {
  void operator()(const CERT_CONTEXT* cert) const { ::CertFreeCertificateContext(cert); }
};
using TCertPtr = std::unique_ptr<const CERT_CONTEXT, TCertFree>;
struct TEngineFree {
  void operator()(HCERTCHAINENGINE engine) const { ::CertFreeCertificateChainEngine(engine); }
};
using TEnginePtr = std::unique_ptr<void, TEngineFree>;

// The file's layout and its signature blob, read through its handle; the
// table must hold one PKCS#7 entry before anything decodes it.
struct TSignedFile {
  std::uint64_t size = 0;
  TPeDigestLayout layout;
  std::string signature;
};

TResult<TSignedFile> ReadSignedFile(HANDLE file, const std::string& path) {
  TSignedFile signedFile;
  const auto size = OpenFileSize(file);
  if (!size) return LastWin32Error("Cannot read " + path);
  signedFile.size = static_cast<std::uint64_t>(*size);
  // A file shorter than the usual header read is read whole; asking for more than it has would
  // make the read fail.
  std::string headers(static_cast<std::size_t>(std::min<std::uint64_t>(signedFile.size, kPeHeadersReadBytes)), '\0');
  if (!ReadFileAt(file, headers.data(), headers.size(), 0)) return LastWin32Error("Cannot read " + path);
  if (auto layout = CheckPeSignatureLayout(headers, signedFile.size); !layout) return layout.Error();
  // Dereferenced without a test, relying on the check above having accepted these same headers.
  // Keep the two in this order.
  signedFile.layout = *PeDigestLayout(headers);
  std::string table(static_cast<std::size_t>(signedFile.layout.tableSize), '\0');
  if (!ReadFileAt(file, table.data(), table.size(), static_cast<std::int64_t>(signedFile.layout.tableStart)))
    return LastWin32Error("Cannot read " + path);
  const auto signature = CertificateTableSignature(table);
  if (!signature) return signature.Error();
  // Stored as a string of its own, because the table it was found in ends with this function.
  signedFile.signature = std::string(*signature);
  return signedFile;
}

// The digest of the file as Authenticode takes it: the streamed one when it
// followed these very bytes with this algorithm, else read again.
TResult<std::string> FileDigest(HANDLE file, const TSignedFile& signedFile, TSha2 algorithm,
                                const TAuthenticodeDigest* streamed, const std::string& path) {
  const TPeDigestLayout* followed = streamed && streamed->Layout() ? &*streamed->Layout() : nullptr;
  // The algorithm, the size and the three offsets decide which bytes are hashed and which are left
  // out, so all must agree. A digest streamed as SHA-256 does not serve a signature that uses
  // SHA-384, for example, and the file is then read again.
  if (followed && streamed->Algorithm() == algorithm && streamed->Size() == signedFile.size &&
      followed->checksumAt == signedFile.layout.checksumAt && followed->directoryAt == signedFile.layout.directoryAt &&
      followed->tableStart == signedFile.layout.tableStart && streamed->Digest())
    return *streamed->Digest();
  TAuthenticodeDigest digest(algorithm);
  std::string buffer(256 * 1024, '\0');
  // Hashing stops where the certificate table starts, since a signature cannot cover itself. With
  // the table at 600 KiB the parts are 256, 256 and 88 KiB.
  for (std::uint64_t at = 0; at < signedFile.layout.tableStart;) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), signedFile.layout.tableStart - at));
    if (!ReadFileAt(file, buffer.data(), part, static_cast<std::int64_t>(at))) return LastWin32Error("Cannot read " + path);
    digest.Update(std::string_view(buffer).substr(0, part));
    at += part;
  }
  if (!digest.Digest()) return TError{"The setup's digest could not be computed"};
  return *digest.Digest();
}

// A message parameter's bytes; empty when it has none.
std::string MessageParam(HCRYPTMSG message, DWORD type, DWORD index = 0) {
  // A missing parameter and a failed call both give an empty string, so callers must treat empty
  // as a refusal.
  DWORD size = 0;
  if (!::CryptMsgGetParam(message, type, index, nullptr, &size) || size == 0) return {};
  std::string bytes(size, '\0');
  if (!::CryptMsgGetParam(message, type, index, bytes.data(), &size)) return {};
  // The first call may ask for more room than the second one uses; the surplus must not count as
  // content.
  bytes.resize(size);
  return bytes;
}

// A list of what is accepted: SHA-1, MD5 and any identifier not named here give nullopt, which the
// caller refuses.
std::optional<TSha2> StrongDigest(const char* oid) {
  if (!oid) return std::nullopt;
  if (std::strcmp(oid, szOID_NIST_sha256) == 0) return TSha2::k256;
  if (std::strcmp(oid, szOID_NIST_sha384) == 0) return TSha2::k384;
  if (std::strcmp(oid, szOID_NIST_sha512) == 0) return TSha2::k512;
  return std::nullopt;
}

// A signature algorithm that names its own hash, when that hash is weak.
bool NamesWeakDigest(const char* oid) {
  // An identifier that names only the key type, such as plain RSA, passes here; its hash is named
  // in a field of its own, which StrongDigest judges.
  for (const char* weak : {szOID_RSA_MD2RSA, szOID_RSA_MD4RSA, szOID_RSA_MD5RSA, szOID_RSA_SHA1RSA,
                           szOID_OIWSEC_sha1RSASign, szOID_OIWSEC_md5RSA, szOID_X957_SHA1DSA, szOID_ECDSA_SHA1}) {
    if (oid && std::strcmp(oid, weak) == 0) return true;
  }
  return false;
}

// The message-digest attribute among the signed ones; empty when there is
// none or it is no OCTET STRING.
std::string_view SignedMessageDigest(const CMSG_SIGNER_INFO& signer) {
  for (DWORD i = 0; i < signer.AuthAttrs.cAttr; ++i) {
    const CRYPT_ATTRIBUTE& attribute = signer.AuthAttrs.rgAttr[i];
    // An attribute with no value or with several is passed over, as if it were not there.
    if (std::strcmp(attribute.pszObjId, szOID_PKCS_9_MESSAGE_DIGEST) != 0 || attribute.cValue != 1) continue;
    const CRYPT_ATTR_BLOB& value = attribute.rgValue[0];
    // A digest is shorter than 128 bytes: one length byte.
    if (value.cbData < 2 || value.pbData[0] != 0x04 || value.pbData[1] != value.cbData - 2) return {};
    // For SHA-256 the value is 34 bytes: the tag 0x04, the length 0x20 (34 - 2) and the 32 digest
    // bytes that this view covers. It points into the signer's data, which must outlive it.
    return {reinterpret_cast<const char*>(value.pbData) + 2, value.cbData - 2};
  }
  return {};
}

// The subject's first common name.
std::string CommonName(const CERT_CONTEXT* cert) {
  wchar_t name[256] = {};
  const DWORD length = ::CertGetNameStringW(cert, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME),
                                            name, static_cast<DWORD>(std::size(name)));
  // The length counts the terminating null, so 1 means that there is no common name.
  return length > 1 ? Narrow(name) : std::string();
}

// The certificate's extended usage allows code signing; a certificate
// without the extension allows it only when it need not say so.
bool AllowsCodeSigning(const CERT_CONTEXT* cert, bool mustSay) {
  DWORD size = 0;
  // The flag limits the question to the extension inside the certificate and leaves out usages set
  // as a property on this PC. Only the "not found" error counts as having no extension; another
  // error refuses the certificate.
  if (!::CertGetEnhancedKeyUsage(cert, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, nullptr, &size) || size == 0)
    return !mustSay && ::GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
  std::vector<BYTE> buffer(size);
  auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
  if (!::CertGetEnhancedKeyUsage(cert, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, usage, &size)) return false;
  if (usage->cUsageIdentifier == 0) return !mustSay;  // no extension after all
  for (DWORD i = 0; i < usage->cUsageIdentifier; ++i) {
    if (std::strcmp(usage->rgpszUsageIdentifier[i], szOID_PKIX_KP_CODE_SIGNING) == 0) return true;
  }
  return false;
}

// A chain engine that trusts the anchor alone (where the system can restrict
// the roots; else the root is checked against it after the chain is built)
// and that never goes to the network: no intermediates fetched, no roots
// updated, so the check neither waits on a proxy nor differs between PCs.
TEnginePtr AnchorEngine(HCERTSTORE anchors) {
  CERT_CHAIN_ENGINE_CONFIG config{};
  config.dwFlags = CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL | CERT_CHAIN_DISABLE_AIA;
  config.hExclusiveRoot = anchors;
  // Windows 8's configuration, then 7's; before that there is no exclusive
  // root, and the shorter configuration leaves it out.
  for (const DWORD size : {static_cast<DWORD>(sizeof config),
                           static_cast<DWORD>(offsetof(CERT_CHAIN_ENGINE_CONFIG, dwExclusiveFlags)),
                           static_cast<DWORD>(offsetof(CERT_CHAIN_ENGINE_CONFIG, hExclusiveRoot))}) {
    // cbSize tells the system which fields are present. A system that refuses the longer structure
    // gets the next shorter one, and with the last size the exclusive root is not seen at all,
    // which makes the StoreHolds test in CheckSigner the one that ties the root to the anchors.
    config.cbSize = size;
    HCERTCHAINENGINE engine = nullptr;
    if (::CertCreateCertificateChainEngine(&config, &engine)) return TEnginePtr(engine);
  }
  return nullptr;
}

// Our own judgement of the signer, since the system's trust provider (wine's
// above all) accepts roots and usages the maker never meant.
TStatus CheckSigner(const CERT_CONTEXT* signer, const TSignaturePolicy& policy, HCERTSTORE anchors,
                    HCERTSTORE carried) {
  // The chain may be built from the anchors and from the certificates the signature brought along.
  // The latter serve only as links: being in this collection gives a certificate no trust.
  TStorePtr candidates(::CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
  if (!candidates) return LastWin32Error("Cannot check the signature");
  ::CertAddStoreToCollection(candidates.get(), anchors, 0, 0);
  ::CertAddStoreToCollection(candidates.get(), carried, 0, 0);
  TEnginePtr engine = AnchorEngine(anchors);
  if (!engine) return LastWin32Error("Cannot check the signer's certificate chain");

  LPSTR codeSigning = const_cast<LPSTR>(szOID_PKIX_KP_CODE_SIGNING);
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  para.RequestedUsage.Usage.cUsageIdentifier = 1;
  para.RequestedUsage.Usage.rgpszUsageIdentifier = &codeSigning;
  constexpr DWORD kOffline =
      CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL | CERT_CHAIN_DISABLE_AUTH_ROOT_AUTO_UPDATE | CERT_CHAIN_DISABLE_AIA;
  const CERT_CHAIN_CONTEXT* built = nullptr;
  if (!::CertGetCertificateChain(static_cast<HCERTCHAINENGINE>(engine.get()), signer, nullptr, candidates.get(),
                                 &para, kOffline, nullptr, &built))
    return LastWin32Error("Cannot build the signer's certificate chain");
  TChainPtr chain(built);
  // Exactly one simple chain with at least one element; this also keeps the index cElement - 1
  // below in range.
  if (chain->cChain != 1 || chain->rgpChain[0]->cElement == 0)
    return Fail("The signer does not chain to the maker's trust anchor");
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
  // Elements run from the signer at 0 up to the root, which is the last one.
  const CERT_CONTEXT* root = simple->rgpElement[simple->cElement - 1]->pCertContext;
  // An anchor the system does not know is an untrusted root, and that is
  // allowed for it alone.
  if (!StoreHolds(anchors, root)) return Fail("The signer does not chain to the maker's trust anchor");
  // Dropping this bit is right only after the root was found among the anchors above. A status of
  // 0x21, untrusted root (0x20) and not time valid (0x01), leaves 0x01 and is still refused.
  const DWORD problems = chain->TrustStatus.dwErrorStatus & ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT);
  if (problems & CERT_TRUST_IS_NOT_TIME_VALID)
    return Fail("The signer's certificate has expired or is not valid yet");
  if (problems & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) return Fail("The signer's certificate is not for code signing");
  // Whatever the two tests above did not name ends here, so a new or rare chain error refuses the
  // signer too.
  if (problems != CERT_TRUST_NO_ERROR)
    return TStatus(Win32Error("The signer's certificate chain is not valid", problems));

  // Checked again on the certificates themselves: the chain's judgement of
  // usage and time is the system's, which may be lenient (wine's is).
  if (::CertVerifyTimeValidity(nullptr, signer->pCertInfo) != 0)
    return Fail("The signer's certificate has expired or is not valid yet");
  // The signer itself must name code signing. The authorities above it may lack the extension, but
  // one that has it must include code signing; in a chain of three, elements 1 and 2 are checked
  // this way.
  if (!AllowsCodeSigning(signer, true)) return Fail("The signer's certificate is not for code signing");
  for (DWORD i = 1; i < simple->cElement; ++i) {
    if (!AllowsCodeSigning(simple->rgpElement[i]->pCertContext, false))
      return Fail("A certificate authority above the signer is not for code signing");
  }
  // The call returns false when the certificate has no key usage extension, and that restricts
  // nothing. A key usage that is present must include digital signatures.
  BYTE keyUsage = 0;
  if (::CertGetIntendedKeyUsage(X509_ASN_ENCODING, signer->pCertInfo, &keyUsage, 1) &&
      !(keyUsage & CERT_DIGITAL_SIGNATURE_KEY_USAGE))
    return Fail("The signer's certificate may not make signatures");
  const std::string name = CommonName(signer);
  // The names must be equal in full, letter case included.
  if (name != policy.expectedSigner)
    return Fail("The setup is signed by \"" + name + "\", not by \"" + policy.expectedSigner + "\"");
  return {};
}

// The signed data's structure, its content's digest against the file's and
// the signer's signature over its signed attributes.
TStatus CheckSignedData(HANDLE file, const TSignedFile& signedFile, const TAuthenticodeDigest* streamed,
                        const TSignaturePolicy& policy, HCERTSTORE anchors, const std::string& path) {
  constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  TMsgPtr message(::CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr));
  if (!message) return LastWin32Error("Cannot check the signature");
  HCRYPTMSG msg = message.get();
  // TRUE marks this as the last part: the whole blob goes in at once.
  if (!::CryptMsgUpdate(msg, reinterpret_cast<const BYTE*>(signedFile.signature.data()),
                        static_cast<DWORD>(signedFile.signature.size()), TRUE))
    return Fail("The setup's signature cannot be decoded");
  DWORD type = 0;
  DWORD size = sizeof type;
  if (!::CryptMsgGetParam(msg, CMSG_TYPE_PARAM, 0, &type, &size) || type != CMSG_SIGNED)
    return Fail("The setup's signature is not signed data");
  // The type comes back as text with its terminating null counted, so the expected value needs one
  // as well.
  if (MessageParam(msg, CMSG_INNER_CONTENT_TYPE_PARAM) != std::string(kIndirectDataOid) + '\0')
    return Fail("The setup's signature does not sign a program");
  DWORD signers = 0;
  // The call before wrote its own result size here, so it is set anew.
  size = sizeof signers;
  // The code below reads only the signer at index 0, so a second one would go unjudged.
  if (!::CryptMsgGetParam(msg, CMSG_SIGNER_COUNT_PARAM, 0, &signers, &size) || signers != 1)
    return Fail("The signature must have exactly one signer");
  // The structure's pointers lead into this same buffer, so the string must stay alive and
  // unchanged as long as signer is used.
  const std::string signerBytes = MessageParam(msg, CMSG_SIGNER_INFO_PARAM);
  if (signerBytes.size() < sizeof(CMSG_SIGNER_INFO)) return Fail("The setup's signature cannot be decoded");
  const auto& signer = *reinterpret_cast<const CMSG_SIGNER_INFO*>(signerBytes.data());
  const auto signerDigest = StrongDigest(signer.HashAlgorithm.pszObjId);
  if (!signerDigest || NamesWeakDigest(signer.HashEncryptionAlgorithm.pszObjId))
    return Fail("The signature's digest is weaker than SHA-256");

  const std::string content = MessageParam(msg, CMSG_CONTENT_PARAM);
  const auto indirect = ParseIndirectData(content);
  if (!indirect) return indirect.ToStatus();
  if (!indirect->algorithm) return Fail("The signature's digest is weaker than SHA-256");
  // The algorithm is the one the signed content names for the file, which need not be the one the
  // signer used for the content itself.
  const auto fileDigest = FileDigest(file, signedFile, *indirect->algorithm, streamed, path);
  if (!fileDigest) return fileDigest.ToStatus();
  // This shows only that the file fits the content. Who signed that content is settled by the
  // steps below.
  if (*fileDigest != indirect->digest) return Fail("The setup was changed after it was signed");

  // The signature covers the signed attributes and not the content directly. The content's digest,
  // taken with the signer's algorithm, must therefore equal the one among those attributes; a
  // signature without that attribute is refused.
  TSha2Hash contentHash(*signerDigest);
  contentHash.Update(indirect->signedBytes);
  const auto contentDigest = contentHash.Finish();
  const std::string_view signedDigest = SignedMessageDigest(signer);
  if (!contentDigest || signedDigest.empty() || *contentDigest != signedDigest)
    return Fail("The signature does not verify: its signed content does not match");

  TStorePtr carried(::CertOpenStore(CERT_STORE_PROV_MSG, kEncoding, 0, 0, msg));
  if (!carried) return LastWin32Error("Cannot check the signature");
  // Issuer and serial number together identify a certificate, and the lookup uses just these two
  // fields.
  CERT_INFO wanted{};
  wanted.Issuer = signer.Issuer;
  wanted.SerialNumber = signer.SerialNumber;
  TCertPtr signerCert(::CertGetSubjectCertificateFromStore(carried.get(), kEncoding, &wanted));
  if (!signerCert) return Fail("The signer's certificate was not found");
  // Verifies with the public key of the certificate found above, the same one CheckSigner then
  // judges. Using different certificates for the two steps would break the link between signature
  // and signer.
  CMSG_CTRL_VERIFY_SIGNATURE_EX_PARA verify{};
  verify.cbSize = sizeof verify;
  verify.dwSignerIndex = 0;
  verify.dwSignerType = CMSG_VERIFY_SIGNER_CERT;
  verify.pvSigner = const_cast<CERT_CONTEXT*>(signerCert.get());
  if (!::CryptMsgControl(msg, 0, CMSG_CTRL_VERIFY_SIGNATURE_EX, &verify))
    return LastWin32Error("The signature does not verify");
  return CheckSigner(signerCert.get(), policy, anchors, carried.get());
}

}  // namespace

TStatus VerifyCodeSignature(TNativeHandle file, const std::string& path, const TSignaturePolicy& policy,
                            const TAuthenticodeDigest* streamed) {
  // An empty name would equal what CommonName gives for a certificate without one, so it is
  // refused before the file is read.
  if (policy.expectedSigner.empty()) return Fail("No expected signer is configured");
  TStorePtr anchors = AnchorStore(policy.trustAnchorPem);
  // AnchorStore leaves out blocks that do not decode, so a store can exist and still be empty.
  if (!anchors || IsEmpty(anchors.get())) return Fail("No signature trust anchor is configured");
  const auto signedFile = ReadSignedFile(file, path);
  if (!signedFile) return signedFile.ToStatus();
  return CheckSignedData(file, *signedFile, streamed, policy, anchors.get(), path);
}

TStatus VerifyCodeSignature(const std::string& path, const TSignaturePolicy& policy) {
  // The handle stays open until the verdict is in, and the reads go through it; from here on the
  // path serves only the messages.
  auto file = OpenRegularFileForReading(path);
  if (!file) return file.ToStatus();
  return VerifyCodeSignature(file->Get(), path, policy);
}

TSignaturePolicy TSignaturePolicy::FromBuildSettings() {
  // The values are matched by position, so their order must follow the policy's declaration.
  return {settings::kSignerTrustAnchorPem, settings::kExpectedSigner, settings::kKnownSignerCertsPem};
}

}  // namespace mi::platform
