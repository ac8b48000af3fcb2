#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/pe_signature_layout.h"

// A layout the check accepts is a PE file whose signature ends it: the same
// headers in a longer file (bytes after the signature) are refused, and a
// refusal always says why.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  // Read as a certificate table, the signature found is one DER SEQUENCE
  // inside it.
  if (const auto signature = mi::platform::CertificateTableSignature(file)) {
    FUZZ_CHECK(signature->data() >= file.data() + 8 && signature->data() + signature->size() <= file.data() + size);
    FUZZ_CHECK(signature->size() >= 2 && (*signature)[0] == 0x30);
  }
  const std::string_view headers = file.substr(0, mi::platform::kPeHeadersReadBytes);
  const auto verdict = mi::platform::CheckPeSignatureLayout(headers, file.size());
  if (!verdict) {
    FUZZ_CHECK(!verdict.ErrorText().empty());
    return 0;
  }
  FUZZ_CHECK(file.substr(0, 2) == "MZ");
  FUZZ_CHECK(!mi::platform::CheckPeSignatureLayout(headers, file.size() + 1));
  return 0;
}
