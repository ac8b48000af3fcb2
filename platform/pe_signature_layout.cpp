/*
 * Finds the certificate table of a PE file and checks its place and its content. PeDigestLayout
 * walks from the DOS header to the security directory; CheckPeSignatureLayout calls it first, then
 * reads the same offsets again to compare the table with the headers, the sections and the end of
 * the file. CertificateTableSignature works on the table's own bytes, which its caller passes in
 * separately.
 */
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
  // Subtracts instead of adding, so a huge offset or size cannot wrap past the check. With 64
  // bytes, offset 60 and size 8 fail because 8 > 64 - 60.
  bool Has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  std::uint32_t U16(std::size_t offset) const { return Read(offset, 2); }
  std::uint32_t U32(std::size_t offset) const { return Read(offset, 4); }

 private:
  // Goes from the last byte down, so the bytes 0b 02 give 0x020b on any host. Does no bounds
  // check: callers must have established the range first, through Has or an equal comparison.
  std::uint32_t Read(std::size_t offset, std::size_t size) const {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes_[offset + i]);
    return value;
  }
  std::string_view bytes_;
};

TStatus Refuse(const std::string& why) { return TError{why}; }

}  // namespace

TResult<TPeDigestLayout> PeDigestLayout(std::string_view headers) {
  const TFieldReader pe(headers);
  if (!pe.Has(0, 64) || headers.substr(0, 2) != "MZ") return TError{"The setup is not a Windows program"};
  const std::size_t peAt = pe.U32(0x3c);
  if (!pe.Has(peAt, 4 + kFileHeaderSize) || headers.substr(peAt, 4) != std::string_view("PE\0\0", 4))
    return TError{"The setup is not a Windows program"};
  const std::size_t optionalAt = peAt + 4 + kFileHeaderSize;
  const std::size_t optionalSize = pe.U16(peAt + 4 + 16);
  // The two-byte minimum covers the magic read next; later fields need the larger size checked
  // below.
  if (!pe.Has(optionalAt, optionalSize) || optionalSize < 2) return TError{"The setup's headers are malformed"};

  const std::uint32_t magic = pe.U16(optionalAt);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return TError{"The setup's headers are malformed"};
  // The directory count sits 16 bytes further on in PE32+, whose image base and stack and heap
  // sizes are 8 bytes wide.
  const std::size_t countAt = optionalAt + (magic == kPe32Magic ? 92 : 108);
  const std::size_t directoriesAt = countAt + 4;
  if (countAt + 4 > optionalAt + optionalSize) return TError{"The setup's headers are malformed"};
  const std::uint32_t directories = pe.U32(countAt);
  // Entries are 8 bytes each, so entry 4 starts 32 bytes into the directories: 128 bytes into a
  // PE32 optional header, 144 into a PE32+ one.
  const std::size_t securityAt = directoriesAt + kSecurityDirectory * 8;
  if (directories <= kSecurityDirectory || securityAt + 8 > optionalAt + optionalSize)
    return TError{"The setup is not signed"};
  TPeDigestLayout layout;
  // At the same offset in both formats, and inside the optional header, since the count checked
  // above lies beyond it.
  layout.checksumAt = optionalAt + 64;
  layout.directoryAt = securityAt;
  // Unlike the other directories, this entry holds a file offset rather than a memory address, so
  // it can be compared with file positions directly.
  layout.tableStart = pe.U32(securityAt);
  layout.tableSize = pe.U32(securityAt + 4);
  if (layout.tableSize == 0 || layout.tableStart == 0) return TError{"The setup is not signed"};
  // The digest skips both fields on its way to the table.
  if (layout.tableStart < securityAt + 8) return TError{"The setup's signature lies inside its headers"};
  return layout;
}

TStatus CheckPeSignatureLayout(std::string_view headers, std::uint64_t fileSize) {
  const auto found = PeDigestLayout(headers);
  if (!found) return found.ToStatus();
  // The call above succeeded on these same bytes, so the fixed fields up to the optional header's
  // end can be read without asking Has again.
  const TFieldReader pe(headers);
  const std::size_t peAt = pe.U32(0x3c);
  const std::size_t sections = pe.U16(peAt + 4 + 2);
  const std::size_t optionalAt = peAt + 4 + kFileHeaderSize;
  const std::size_t optionalSize = pe.U16(peAt + 4 + 16);
  const std::uint64_t tableStart = found->tableStart;
  const std::uint64_t tableSize = found->tableSize;

  // Both come from 32-bit fields, so the 64-bit sum cannot wrap.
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
    // A section without raw bytes takes no room in the file, so its start is ignored. One at 0x400
    // with 0x200 bytes ends at 0x600: a table starting there passes, one starting at 0x5f8 is
    // refused.
    if (rawSize != 0 && rawStart + rawSize > tableStart)
      return Refuse("The setup's signature lies where the program's sections are loaded from");
  }
  return {};
}

TResult<std::string_view> CertificateTableSignature(std::string_view table) {
  // WIN_CERTIFICATE: length (header included), revision, type.
  constexpr std::size_t kEntryHeaderSize = 8;
  constexpr std::uint32_t kRevision2 = 0x0200;
  constexpr std::uint32_t kPkcsSignedData = 0x0002;
  const TFieldReader entry(table);
  if (!entry.Has(0, kEntryHeaderSize)) return TError{"The setup's signature table is malformed"};
  const std::uint64_t length = entry.U32(0);
  if (length <= kEntryHeaderSize || length > table.size()) return TError{"The setup's signature table is malformed"};
  if (entry.U16(4) != kRevision2 || entry.U16(6) != kPkcsSignedData)
    return TError{"The setup's signature is not a PKCS#7 signature"};
  // One DER SEQUENCE, then only the zeros that pad the table to 8 bytes:
  // nothing rides along unsigned.
  const std::string_view blob = table.substr(kEntryHeaderSize);
  const TFieldReader der(blob);
  std::uint64_t derSize = 0;
  // A length byte below 0x80 is the length itself; otherwise its low seven bits tell how many
  // big-endian length bytes follow. 30 82 01 00 has two, worth 256, so the structure takes 2 + 2 +
  // 256 = 260 bytes. The indefinite form 0x80 has a count of 0 and leaves derSize 0, which is
  // refused below.
  if (der.Has(0, 2) && static_cast<unsigned char>(blob[0]) == 0x30) {
    const std::uint32_t first = static_cast<unsigned char>(blob[1]);
    const std::size_t count = first & 0x7f;
    if (first < 0x80) {
      derSize = 2 + first;
    } else if (count >= 1 && count <= 4 && der.Has(2, count)) {
      std::uint64_t value = 0;
      for (std::size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(blob[2 + i]);
      derSize = 2 + count + value;
    }
  }
  if (derSize == 0 || derSize > blob.size()) return TError{"The setup's signature is not one DER structure"};
  const std::string_view rest = blob.substr(static_cast<std::size_t>(derSize));
  // Padding to a multiple of 8 is at most 7 bytes: a 260-byte structure is followed by 4 zeros.
  if (rest.size() >= 8 || rest.find_first_not_of('\0') != std::string_view::npos)
    return TError{"The setup's signature table holds more than one signature"};
  // A view into table, without the padding; the caller must keep those bytes alive while using it.
  return blob.substr(0, static_cast<std::size_t>(derSize));
}

}  // namespace mi::platform
