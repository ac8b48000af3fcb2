#include "platform/pe_signature_layout.h"

#include <cstring>

namespace mi::platform {

namespace {

constexpr std::uint16_t kPe32Magic = 0x10b;
constexpr std::uint16_t kPe32PlusMagic = 0x20b;
constexpr std::uint32_t kSecurityDirectory = 4;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;

// Little-endian fields read only inside the bytes at hand.
class TFieldReader {
 public:
  explicit TFieldReader(std::string_view bytes) : bytes_(bytes) {}
  bool Has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  std::uint32_t U16(std::size_t offset) const { return Read(offset, 2); }
  std::uint32_t U32(std::size_t offset) const { return Read(offset, 4); }

 private:
  std::uint32_t Read(std::size_t offset, std::size_t size) const {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes_[offset + i]);
    return value;
  }
  std::string_view bytes_;
};

TStatus Refuse(const std::string& why) { return TError{why}; }

}  // namespace

TStatus CheckPeSignatureLayout(std::string_view headers, std::uint64_t fileSize) {
  const TFieldReader pe(headers);
  if (!pe.Has(0, 64) || headers.substr(0, 2) != "MZ") return Refuse("The setup is not a Windows program");
  const std::size_t peAt = pe.U32(0x3c);
  if (!pe.Has(peAt, 4 + kFileHeaderSize) || headers.substr(peAt, 4) != std::string_view("PE\0\0", 4))
    return Refuse("The setup is not a Windows program");
  const std::size_t sections = pe.U16(peAt + 4 + 2);
  const std::size_t optionalAt = peAt + 4 + kFileHeaderSize;
  const std::size_t optionalSize = pe.U16(peAt + 4 + 16);
  if (!pe.Has(optionalAt, optionalSize) || optionalSize < 2) return Refuse("The setup's headers are malformed");

  const std::uint32_t magic = pe.U16(optionalAt);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return Refuse("The setup's headers are malformed");
  const std::size_t countAt = optionalAt + (magic == kPe32Magic ? 92 : 108);
  const std::size_t directoriesAt = countAt + 4;
  if (countAt + 4 > optionalAt + optionalSize) return Refuse("The setup's headers are malformed");
  const std::uint32_t directories = pe.U32(countAt);
  const std::size_t securityAt = directoriesAt + kSecurityDirectory * 8;
  if (directories <= kSecurityDirectory || securityAt + 8 > optionalAt + optionalSize)
    return Refuse("The setup is not signed");
  const std::uint64_t tableStart = pe.U32(securityAt);
  const std::uint64_t tableSize = pe.U32(securityAt + 4);
  if (tableSize == 0 || tableStart == 0) return Refuse("The setup is not signed");

  const std::uint64_t tableEnd = tableStart + tableSize;
  if (tableEnd > fileSize) return Refuse("The setup's signature runs past the end of the file");
  if (tableEnd < fileSize) return Refuse("The setup has data after its signature");

  const std::uint64_t headersSize = pe.U32(optionalAt + 60);
  if (tableStart < headersSize) return Refuse("The setup's signature lies inside its headers");
  const std::size_t sectionsAt = optionalAt + optionalSize;
  if (!pe.Has(sectionsAt, sections * kSectionHeaderSize)) return Refuse("The setup's headers are malformed");
  for (std::size_t i = 0; i < sections; ++i) {
    const std::size_t at = sectionsAt + i * kSectionHeaderSize;
    const std::uint64_t rawSize = pe.U32(at + 16);
    const std::uint64_t rawStart = pe.U32(at + 20);
    if (rawSize != 0 && rawStart + rawSize > tableStart)
      return Refuse("The setup's signature lies where the program's sections are loaded from");
  }
  return {};
}

}  // namespace mi::platform
