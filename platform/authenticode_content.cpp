/*
 * Takes apart the DER structure that an Authenticode signature signs and gives back the image
 * digest with its algorithm. A small reader walks one nesting level at a time, and each inner
 * value gets a reader of its own. Nothing is copied: the views in the result point into the
 * caller's der, which must outlive them.
 */
#include "platform/authenticode_content.h"

#include <cstdint>

namespace mi::platform {

namespace {

constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kOid = 0x06;
constexpr unsigned char kOctetString = 0x04;

// SPC_PE_IMAGE_DATAOBJ (1.3.6.1.4.1.311.2.1.15) and the SHA-2 digests.
constexpr std::string_view kPeImageData("\x2b\x06\x01\x04\x01\x82\x37\x02\x01\x0f", 10);
constexpr std::string_view kSha256("\x60\x86\x48\x01\x65\x03\x04\x02\x01", 9);
constexpr std::string_view kSha384("\x60\x86\x48\x01\x65\x03\x04\x02\x02", 9);
constexpr std::string_view kSha512("\x60\x86\x48\x01\x65\x03\x04\x02\x03", 9);

// DER elements read one after another from bytes; a malformed one ends it.
class TDerReader {
 public:
  explicit TDerReader(std::string_view bytes) : rest_(bytes) {}
  bool AtEnd() const { return rest_.empty(); }
  // The next element's value when its tag is tag.
  std::optional<std::string_view> Next(unsigned char tag) {
    // A failed read leaves rest_ as it was, so nothing is consumed on a wrong tag.
    if (rest_.size() < 2 || static_cast<unsigned char>(rest_[0]) != tag) return std::nullopt;
    std::size_t at = 2;
    std::uint64_t length = static_cast<unsigned char>(rest_[1]);
    // The high bit marks a long length, its low bits counting the length bytes: 30 82 01 0A has
    // two, so length is 0x010A = 266 and the value starts at 4.
    if (length & 0x80) {
      const std::size_t count = length & 0x7f;
      if (count == 0 || count > 4 || rest_.size() < 2 + count) return std::nullopt;  // no indefinite length
      length = 0;
      for (std::size_t i = 0; i < count; ++i) length = (length << 8) | static_cast<unsigned char>(rest_[2 + i]);
      at += count;
    }
    // The checks above keep at within rest_, so the subtraction cannot wrap.
    if (length > rest_.size() - at) return std::nullopt;
    const std::string_view value = rest_.substr(at, static_cast<std::size_t>(length));
    rest_.remove_prefix(at + static_cast<std::size_t>(length));
    return value;
  }
  // Any next element, skipped.
  bool Skip() {
    if (rest_.empty()) return false;
    const auto tag = static_cast<unsigned char>(rest_[0]);
    // Low tag bits all set mean the tag goes on in further bytes, which Next would misread as the
    // length.
    return (tag & 0x1f) != 0x1f && Next(tag).has_value();
  }

 private:
  std::string_view rest_;
};

TError Malformed() { return {"The signature's signed content is not a program's digest"}; }

}  // namespace

TResult<TIndirectData> ParseIndirectData(std::string_view der) {
  TDerReader outer(der);
  const auto content = outer.Next(kSequence);
  if (!content || !outer.AtEnd()) return Malformed();
  TDerReader fields(*content);
  const auto data = fields.Next(kSequence);
  const auto digestInfo = fields.Next(kSequence);
  if (!data || !digestInfo || !fields.AtEnd()) return Malformed();

  TDerReader dataFields(*data);
  // A missing or malformed OID compares unequal as well; what follows the OID in this part is not
  // examined.
  if (dataFields.Next(kOid) != kPeImageData) return Malformed();

  TDerReader digestFields(*digestInfo);
  const auto algorithmId = digestFields.Next(kSequence);
  const auto digest = digestFields.Next(kOctetString);
  if (!algorithmId || !digest || !digestFields.AtEnd()) return Malformed();
  TDerReader algorithmFields(*algorithmId);
  const auto oid = algorithmFields.Next(kOid);
  // At most one parameter element may follow the OID, and its value is ignored.
  if (!oid || (!algorithmFields.AtEnd() && !algorithmFields.Skip()) || !algorithmFields.AtEnd()) return Malformed();

  TIndirectData parsed;
  parsed.digest = *digest;
  parsed.signedBytes = *content;
  if (*oid == kSha256) parsed.algorithm = TSha2::k256;
  if (*oid == kSha384) parsed.algorithm = TSha2::k384;
  if (*oid == kSha512) parsed.algorithm = TSha2::k512;
  static constexpr std::size_t kSizes[] = {32, 48, 64};
  // The index relies on k256, k384 and k512 being numbered 0, 1 and 2. With no known algorithm the
  // digest's length goes unchecked.
  if (parsed.algorithm && digest->size() != kSizes[static_cast<int>(*parsed.algorithm)]) return Malformed();
  return parsed;
}

}  // namespace mi::platform
