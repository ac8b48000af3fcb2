#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/authenticode_content.h"
#include "platform/authenticode_digest.h"
#include "platform/pe_signature_layout.h"
#include "platform/sha2_hash.h"

// The parsers of a signed PE file's outside bytes, one target so the fuzz
// stage keeps its length: its layout, its certificate table, what its
// signature signs, and its digest as it arrives.

namespace {

// A layout the check accepts is a PE file whose signature ends it: the same
// headers in a longer file (bytes after the signature) are refused, and a
// refusal always says why.
void CheckLayout(std::string_view file) {
  const std::string_view headers = file.substr(0, mi::platform::kPeHeadersReadBytes);
  const auto verdict = mi::platform::CheckPeSignatureLayout(headers, file.size());
  if (!verdict) {
    FUZZ_CHECK(!verdict.ErrorText().empty());
    return;
  }
  FUZZ_CHECK(file.substr(0, 2) == "MZ");
  FUZZ_CHECK(!mi::platform::CheckPeSignatureLayout(headers, file.size() + 1));
}

// Read as a certificate table, the signature found is one DER SEQUENCE
// inside it.
void CheckTable(std::string_view table) {
  const auto signature = mi::platform::CertificateTableSignature(table);
  if (!signature) return;
  FUZZ_CHECK(signature->data() >= table.data() + 8 && signature->data() + signature->size() <= table.data() + table.size());
  FUZZ_CHECK(signature->size() >= 2 && (*signature)[0] == 0x30);
}

// Read as what a signature signs, its parts lie inside the bytes, and a
// digest said to be SHA-256 is 32 bytes long.
void CheckIndirectData(std::string_view der) {
  const auto parsed = mi::platform::ParseIndirectData(der);
  if (!parsed) {
    FUZZ_CHECK(!parsed.Error().text.empty());
    return;
  }
  const auto inside = [&](std::string_view part) {
    return part.data() >= der.data() && part.data() + part.size() <= der.data() + der.size();
  };
  FUZZ_CHECK(inside(parsed->digest) && inside(parsed->signedBytes));
  if (parsed->algorithm == mi::platform::TSha2::k256) FUZZ_CHECK(parsed->digest.size() == 32);
}

// The whole-file digest, made the plain way: the file less its checksum
// field and table entry, cut where the table starts, hashed at once.
std::optional<std::string> WholeFileDigest(std::string_view file) {
  const auto layout = mi::platform::PeDigestLayout(file.substr(0, mi::platform::kPeHeadersReadBytes));
  if (!layout || file.size() < layout->tableStart) return std::nullopt;
  std::string covered(file.substr(0, layout->tableStart));
  covered.erase(layout->directoryAt, 8);
  covered.erase(layout->checksumAt, 4);
  mi::platform::TSha2Hash hash;
  hash.Update(covered);
  return hash.Finish();
}

// The same bytes fed to the Authenticode digest in random chunks give the
// whole-file digest, and no digest exactly when that has none.
void CheckStreamedDigest(std::string_view file) {
  // Chunkings follow from the bytes, so a finding replays.
  std::seed_seq seed(file.begin(), file.end());
  std::mt19937 random(seed);
  const std::size_t largest = std::uniform_int_distribution<std::size_t>(1, 4096)(random);
  mi::platform::TAuthenticodeDigest streamed;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t chunk = std::uniform_int_distribution<std::size_t>(0, largest)(random);
    streamed.Update(file.substr(at, chunk));
    at += chunk;
  }
  FUZZ_CHECK(streamed.Size() == file.size());
  const auto whole = WholeFileDigest(file);
  FUZZ_CHECK(streamed.Digest() == whole);
  // A new attempt forgets the old one.
  streamed.Reset();
  streamed.Update(file);
  FUZZ_CHECK(streamed.Digest() == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckLayout(bytes);
  CheckTable(bytes);
  CheckIndirectData(bytes);
  CheckStreamedDigest(bytes);
  return 0;
}
