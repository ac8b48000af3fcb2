#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pe_signature_layout.h"
#include "platform/sha2_hash.h"

namespace mi::platform {

// The Authenticode digest of a PE file as its bytes arrive: every byte
// before the certificate table, less the checksum field and the table's
// directory entry. Where those lie only the headers tell, so the first bytes
// are held back until they do; from then on each byte is hashed as it comes,
// and the digest is done the moment the table's first byte arrives.
class TAuthenticodeDigest {
 public:
  explicit TAuthenticodeDigest(TSha2 algorithm = TSha2::k256);

  void Update(std::string_view bytes);
  // Forgets everything: a new attempt starts from the first byte.
  void Reset();
  // Every byte given so far.
  std::uint64_t Size() const { return size_; }
  TSha2 Algorithm() const { return algorithm_; }

  // The layout the digest followed; none while (or when) the headers give none.
  const std::optional<TPeDigestLayout>& Layout() const { return layout_; }
  // The digest, once every byte before the table was given; none before,
  // when the headers gave no layout, or when the hash failed.
  const std::optional<std::string>& Digest() const { return digest_; }

 private:
  void Hash(std::string_view bytes, std::uint64_t at);

  TSha2 algorithm_;
  std::optional<TSha2Hash> hash_;  // made with the first byte hashed
  std::uint64_t size_ = 0;
  std::string held_;  // the first bytes, until the layout is known
  bool followed_ = true;  // false once the headers gave no layout
  std::optional<TPeDigestLayout> layout_;
  std::optional<std::string> digest_;
};

}  // namespace mi::platform
