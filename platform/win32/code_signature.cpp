#include "platform/code_signature.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>
// After windows.h:
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "mi/build_settings.h"
#include "platform/pe_signature_layout.h"
#include "platform/win32/regular_file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

namespace mi::platform {

namespace {

TStatus Fail(std::string reason) { return TError{std::move(reason)}; }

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
    if (end == std::string::npos) break;
    const std::string block = pem.substr(at, end + kEnd.size() - at);
    at = end;
    DWORD size = 0;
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
  if (first) ::CertFreeCertificateContext(first);
  return first == nullptr;
}

// The headers and size of the file, read through its handle.
TStatus CheckLayout(HANDLE file, const std::string& path) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) return LastWin32Error("Cannot read " + path);
  std::string headers(static_cast<std::size_t>(std::min<LONGLONG>(size.QuadPart, kPeHeadersReadBytes)), '\0');
  OVERLAPPED atStart{};
  DWORD read = 0;
  if (!headers.empty() &&
      !::ReadFile(file, headers.data(), static_cast<DWORD>(headers.size()), &read, &atStart))
    return LastWin32Error("Cannot read " + path);
  headers.resize(read);
  return CheckPeSignatureLayout(headers, static_cast<std::uint64_t>(size.QuadPart));
}

// What the system's trust provider said of the file, readably. A chain it
// does not trust leaves the digest checked; the chain is ours to judge.
TStatus DigestVerdict(LONG result) {
  switch (static_cast<HRESULT>(result)) {
    case S_OK:
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
      return {};
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
      return Fail("The setup is not signed");
    case TRUST_E_BAD_DIGEST:
      return Fail("The setup was changed after it was signed");
    case CERT_E_EXPIRED:
      return Fail("The signer's certificate has expired or is not valid yet");
    case CERT_E_WRONG_USAGE:
      return Fail("The signer's certificate is not for code signing");
    default:
      return TStatus(Win32Error("The signature does not verify", static_cast<unsigned long>(result)));
  }
}

// The subject's first common name.
std::string CommonName(const CERT_CONTEXT* cert) {
  wchar_t name[256] = {};
  const DWORD length = ::CertGetNameStringW(cert, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME),
                                            name, static_cast<DWORD>(std::size(name)));
  return length > 1 ? Narrow(name) : std::string();
}

bool HasCodeSigningUsage(const CERT_CONTEXT* cert) {
  DWORD size = 0;
  if (!::CertGetEnhancedKeyUsage(cert, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, nullptr, &size) || size == 0)
    return false;
  std::vector<BYTE> buffer(size);
  auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
  if (!::CertGetEnhancedKeyUsage(cert, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, usage, &size)) return false;
  for (DWORD i = 0; i < usage->cUsageIdentifier; ++i) {
    if (std::strcmp(usage->rgpszUsageIdentifier[i], szOID_PKIX_KP_CODE_SIGNING) == 0) return true;
  }
  return false;
}

// Our own judgement of the signer, since the system's trust provider (wine's
// above all) accepts roots and usages the maker never meant.
TStatus CheckSigner(const CERT_CONTEXT* signer, const TSignaturePolicy& policy, HCERTSTORE anchors) {
  TStorePtr candidates(::CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
  if (!candidates) return LastWin32Error("Cannot check the signature");
  ::CertAddStoreToCollection(candidates.get(), anchors, 0, 0);
  if (signer->hCertStore) ::CertAddStoreToCollection(candidates.get(), signer->hCertStore, 0, 0);

  LPSTR codeSigning = const_cast<LPSTR>(szOID_PKIX_KP_CODE_SIGNING);
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  para.RequestedUsage.Usage.cUsageIdentifier = 1;
  para.RequestedUsage.Usage.rgpszUsageIdentifier = &codeSigning;
  const CERT_CHAIN_CONTEXT* built = nullptr;
  if (!::CertGetCertificateChain(nullptr, signer, nullptr, candidates.get(), &para, 0, nullptr, &built))
    return LastWin32Error("Cannot build the signer's certificate chain");
  TChainPtr chain(built);
  if (chain->cChain != 1 || chain->rgpChain[0]->cElement == 0)
    return Fail("The signer does not chain to the maker's trust anchor");
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
  const CERT_CONTEXT* root = simple->rgpElement[simple->cElement - 1]->pCertContext;
  // An anchor the system does not know is an untrusted root, and that is
  // allowed for it alone.
  if (!StoreHolds(anchors, root)) return Fail("The signer does not chain to the maker's trust anchor");
  const DWORD problems = chain->TrustStatus.dwErrorStatus & ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT);
  if (problems & CERT_TRUST_IS_NOT_TIME_VALID)
    return Fail("The signer's certificate has expired or is not valid yet");
  if (problems & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) return Fail("The signer's certificate is not for code signing");
  if (problems != CERT_TRUST_NO_ERROR)
    return TStatus(Win32Error("The signer's certificate chain is not valid", problems));

  // Checked again on the certificate itself: the chain's judgement of usage
  // and time is the system's, which may be lenient.
  if (::CertVerifyTimeValidity(nullptr, signer->pCertInfo) != 0)
    return Fail("The signer's certificate has expired or is not valid yet");
  if (!HasCodeSigningUsage(signer)) return Fail("The signer's certificate is not for code signing");
  BYTE keyUsage = 0;
  if (::CertGetIntendedKeyUsage(X509_ASN_ENCODING, signer->pCertInfo, &keyUsage, 1) &&
      !(keyUsage & CERT_DIGITAL_SIGNATURE_KEY_USAGE))
    return Fail("The signer's certificate may not make signatures");
  const std::string name = CommonName(signer);
  if (name != policy.expectedSigner)
    return Fail("The setup is signed by \"" + name + "\", not by \"" + policy.expectedSigner + "\"");
  return {};
}

// The trust provider's state, closed once.
class TTrustState {
 public:
  TTrustState(HANDLE file, const std::wstring& path) {
    fileInfo_.cbStruct = sizeof fileInfo_;
    fileInfo_.pcwszFilePath = path.c_str();
    fileInfo_.hFile = file;
    data_.cbStruct = sizeof data_;
    data_.dwUIChoice = WTD_UI_NONE;
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &fileInfo_;
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
    data_.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
    result_ = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  ~TTrustState() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  TTrustState(const TTrustState&) = delete;
  TTrustState& operator=(const TTrustState&) = delete;

  LONG Result() const { return result_; }
  // The one signer's certificate; nullptr when there is not exactly one.
  const CERT_CONTEXT* Signer() const {
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data_.hWVTStateData);
    if (!provider || provider->csSigners != 1) return nullptr;
    CRYPT_PROVIDER_SGNR* signer = ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    CRYPT_PROVIDER_CERT* cert = signer ? ::WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    return cert ? cert->pCert : nullptr;
  }

 private:
  GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO fileInfo_{};
  WINTRUST_DATA data_{};
  LONG result_ = 0;
};

}  // namespace

TStatus VerifyCodeSignature(TNativeHandle file, const std::string& path, const TSignaturePolicy& policy) {
  if (policy.expectedSigner.empty()) return Fail("No expected signer is configured");
  TStorePtr anchors = AnchorStore(policy.trustAnchorPem);
  if (!anchors || IsEmpty(anchors.get())) return Fail("No signature trust anchor is configured");
  if (auto layout = CheckLayout(file, path); !layout) return layout;

  const std::wstring widePath = Widen(path);
  TTrustState trust(file, widePath);
  if (auto digest = DigestVerdict(trust.Result()); !digest) return digest;
  const CERT_CONTEXT* signer = trust.Signer();
  if (!signer) return Fail("The signature must have exactly one signer");
  return CheckSigner(signer, policy, anchors.get());
}

TStatus VerifyCodeSignature(const std::string& path, const TSignaturePolicy& policy) {
  auto file = OpenRegularFileForReading(path);
  if (!file) return file.ToStatus();
  return VerifyCodeSignature(file->Get(), path, policy);
}

TSignaturePolicy TSignaturePolicy::FromBuildSettings() {
  return {settings::kSignerTrustAnchorPem, settings::kExpectedSigner, settings::kKnownSignerCertsPem};
}

}  // namespace mi::platform
