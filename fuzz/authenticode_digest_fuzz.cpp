#include <random>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/authenticode_digest.h"
#include "platform/pe_signature_layout.h"
#include "platform/sha2_hash.h"

namespace {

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

}  // namespace

// The same bytes fed to the Authenticode digest in random chunks give the
// whole-file digest, and no digest exactly when that has none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  // Chunkings follow from the bytes, so a finding replays.
  std::seed_seq seed(file.begin(), file.end());
  std::mt19937 random(seed);
  const std::size_t largest = std::uniform_int_distribution<std::size_t>(1, 4096)(random);
  mi::platform::TAuthenticodeDigest streamed;
  for (std::size_t at = 0; at < size;) {
    const std::size_t chunk = std::uniform_int_distribution<std::size_t>(0, largest)(random);
    streamed.Update(file.substr(at, chunk));
    at += chunk;
  }
  FUZZ_CHECK(streamed.Size() == size);
  FUZZ_CHECK(streamed.Digest() == WholeFileDigest(file));
  // A new attempt forgets the old one.
  streamed.Reset();
  streamed.Update(file);
  FUZZ_CHECK(streamed.Digest() == WholeFileDigest(file));
  return 0;
}
