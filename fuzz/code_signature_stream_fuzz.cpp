#include <random>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/linux/code_signature.h"
#include "platform/linux/trailing_digest.h"

// The same bytes fed to the trailing digest in random chunks, with a random
// hold-back (shorter or longer than the signature block), give the verdict
// and the reason of the one-shot check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto policy = mi::platform::TSignaturePolicy::FromBuildSettings();
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  // Chunkings follow from the bytes, so a finding replays.
  std::seed_seq seed(file.begin(), file.end());
  std::mt19937 random(seed);
  const std::size_t heldBack = std::uniform_int_distribution<std::size_t>(0, 2 * size + 64)(random);
  mi::platform::TTrailingDigest streamed(heldBack);
  for (std::size_t at = 0; at < size;) {
    const std::size_t chunk = std::uniform_int_distribution<std::size_t>(0, 4096)(random);
    streamed.Update(file.substr(at, chunk));
    at += chunk;
  }
  FUZZ_CHECK(streamed.Size() == size);
  const auto oneShot = mi::platform::VerifySignedImage(file, policy);
  const auto fromStream = mi::platform::VerifySignedImage(file, policy, streamed);
  FUZZ_CHECK(oneShot.Ok() == fromStream.Ok());
  FUZZ_CHECK(oneShot.ErrorText() == fromStream.ErrorText());
  return 0;
}
