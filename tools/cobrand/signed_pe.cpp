/*
 * Puts a block of bytes into the signature of a signed Windows program without touching the code
 * that was signed. The PE headers are parsed to find the certificate table, whose PKCS #7
 * signature OpenSSL decodes, changes and encodes again. The table is then rebuilt at its old
 * offset, and the header fields that depend on its size or on the file's bytes are brought up to
 * date. Nothing is kept between calls except the attribute's OID, which is registered with OpenSSL
 * once per process.
 */
#include "tools/cobrand/signed_pe.h"

#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace mi::tools {

namespace {

// An OID of our own (UUID-derived, 2.25), naming the attribute that holds the
// block, so a re-branding finds and replaces it.
constexpr char kBlockAttributeOid[] = "2.25.166504123744938418839290366373296497361";

constexpr std::uint16_t kCertificateRevision = 0x0200;
constexpr std::uint16_t kPkcsSignedData = 0x0002;
constexpr std::size_t kWinCertificateHeader = 8;

// Reads a little-endian number: the bytes 80 00 00 00 give 0x80. There is no bounds check, so
// callers must first make sure that at + size lies within bytes.
std::uint32_t ReadLe(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}
void WriteLe(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Where the header fields and the certificate table of a PE file lie.
struct TPeLayout {
  std::size_t checksumAt = 0;
  std::size_t tableEntryAt = 0;  // the data directory entry of the certificate table
  std::size_t tableOffset = 0;
  std::size_t tableSize = 0;
};

// Gives nullopt for anything but a PE file with a certificate table entry. With the PE header at
// 128, the optional header starts at 152, after the 4-byte signature and the 20-byte file header.
// For PE32+ the directory count is then at 260 and the certificate entry, the fifth of 8 bytes
// each, at 260 + 4 + 32 = 296.
std::optional<TPeLayout> ReadPeLayout(std::string_view file) {
  if (file.size() < 0x40 || file.substr(0, 2) != "MZ") return std::nullopt;
  const std::size_t pe = ReadLe(file, 0x3c, 4);
  const std::size_t optional = pe + 24;
  // Comparing pe with the size first keeps the subtraction from wrapping around; the 2 extra bytes
  // are for the magic number read next.
  if (pe > file.size() || file.size() - pe < 24 + 2 || file.substr(pe, 4) != std::string_view("PE\0\0", 4))
    return std::nullopt;
  const std::uint32_t magic = ReadLe(file, optional, 2);
  std::size_t countAt = 0;
  if (magic == 0x10b) countAt = optional + 92;  // PE32
  else if (magic == 0x20b) countAt = optional + 108;  // PE32+
  else return std::nullopt;
  TPeLayout layout;
  layout.checksumAt = optional + 64;
  layout.tableEntryAt = countAt + 4 + 4 * 8;
  if (file.size() < layout.tableEntryAt + 8 || ReadLe(file, countAt, 4) <= 4) return std::nullopt;
  // Unlike the other directory entries, this one holds a file offset and not a virtual address, so
  // it can index the file directly.
  layout.tableOffset = ReadLe(file, layout.tableEntryAt, 4);
  layout.tableSize = ReadLe(file, layout.tableEntryAt + 4, 4);
  return layout;
}

// The checksum the PE header carries: 16-bit words summed with their carries,
// the checksum field counted as zero, plus the file's length.
std::uint32_t PeChecksum(std::string_view file, std::size_t checksumAt) {
  std::uint64_t sum = 0;
  for (std::size_t at = 0; at < file.size(); at += 2) {
    if (at == checksumAt || at == checksumAt + 2) continue;
    std::uint32_t word = static_cast<unsigned char>(file[at]);
    // In a file of odd length the last byte counts as a word whose high byte is zero.
    if (at + 1 < file.size()) word |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 1])) << 8;
    sum += word;
    // Folds the carry back in: 0xffff + 0x0002 is 0x10001, which becomes 0x0001 + 1 = 2.
    sum = (sum & 0xffff) + (sum >> 16);
  }
  sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint32_t>(sum + file.size());
}

struct TPkcs7Free {
  void operator()(PKCS7* p) const { PKCS7_free(p); }
};

int BlockAttributeNid() {
  // OpenSSL knows the OID only after OBJ_create, so the first call registers it and later ones
  // find it here.
  int nid = OBJ_txt2nid(kBlockAttributeOid);
  if (nid == NID_undef) nid = OBJ_create(kBlockAttributeOid, "miCobrandingBlock", "co-branding block");
  return nid;
}

}  // namespace

bool IsSignedPe(std::string_view file) {
  const auto layout = ReadPeLayout(file);
  // The offset is compared with the size before the subtraction, which could otherwise wrap. In a
  // file of 10000 bytes, a table at 9000 must be exactly 1000 bytes long. An unsigned program has
  // table size 0 and fails the first test.
  return layout && layout->tableSize >= kWinCertificateHeader && layout->tableOffset <= file.size() &&
         file.size() - layout->tableOffset == layout->tableSize;
}

std::string WithBlockInSignature(std::string_view pe, std::string_view block, std::string& error) {
  const auto layout = ReadPeLayout(pe);
  if (!layout || !IsSignedPe(pe)) {
    error = "the program's signature does not end the file";
    return {};
  }
  const std::string_view table = pe.substr(layout->tableOffset);
  // Entries are padded to 8 bytes, so the rounded length must reach the table's end: a length of
  // 1001 rounds to 1008 and fits a table of 1008, while a table of 2000 would hold more than this
  // one entry.
  const std::uint32_t length = ReadLe(table, 0, 4);
  if (ReadLe(table, 4, 2) != kCertificateRevision || ReadLe(table, 6, 2) != kPkcsSignedData ||
      length < kWinCertificateHeader || length > table.size() || (length + 7) / 8 * 8 < table.size()) {
    error = "the program's certificate table holds something other than one Authenticode signature";
    return {};
  }
  const auto* der = reinterpret_cast<const unsigned char*>(table.data() + kWinCertificateHeader);
  std::unique_ptr<PKCS7, TPkcs7Free> signature(d2i_PKCS7(nullptr, &der, length - kWinCertificateHeader));
  // The signer list belongs to signature and is freed with it, so neither signers nor signer is
  // released here.
  STACK_OF(PKCS7_SIGNER_INFO)* signers =
      signature && PKCS7_type_is_signed(signature.get()) ? PKCS7_get_signer_info(signature.get()) : nullptr;
  if (!signers || sk_PKCS7_SIGNER_INFO_num(signers) != 1) {
    error = "the program's signature is not one signer's PKCS #7 signature";
    return {};
  }
  PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(signers, 0);
  const int nid = BlockAttributeNid();
  // Deleting shifts the later indexes, so each search starts again from the beginning until none
  // is left.
  for (int at; (at = X509at_get_attr_by_NID(signer->unauth_attr, nid, -1)) >= 0;)
    X509_ATTRIBUTE_free(X509at_delete_attr(signer->unauth_attr, at));
  ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
  // Once added, value belongs to the signer's attribute, so only the failure path frees it.
  if (!value || !ASN1_OCTET_STRING_set(value, reinterpret_cast<const unsigned char*>(block.data()),
                                       static_cast<int>(block.size())) ||
      !PKCS7_add_attribute(signer, nid, V_ASN1_OCTET_STRING, value)) {
    ASN1_OCTET_STRING_free(value);
    error = "the block could not be added to the program's signature";
    return {};
  }
  // The first call only measures; the second, below, writes into the space made for it.
  const int size = i2d_PKCS7(signature.get(), nullptr);
  if (size <= 0) {
    error = "the program's signature could not be written again";
    return {};
  }
  // The table's entry: its header, the signature, zeros to a multiple of 8.
  const std::size_t entry = kWinCertificateHeader + static_cast<std::size_t>(size);
  std::string branded(pe.substr(0, layout->tableOffset));
  // If the signature takes 1001 bytes, entry is 1009 and the table grows to 1016. The entry's own
  // length field keeps 1009, while the size in the data directory is the padded 1016.
  branded.resize(layout->tableOffset + (entry + 7) / 8 * 8, '\0');
  WriteLe(branded, layout->tableOffset, static_cast<std::uint32_t>(entry), 4);
  WriteLe(branded, layout->tableOffset + 4, kCertificateRevision, 2);
  WriteLe(branded, layout->tableOffset + 6, kPkcsSignedData, 2);
  // i2d_PKCS7 moves the pointer it is given past what it wrote, hence a separate variable.
  auto* out = reinterpret_cast<unsigned char*>(branded.data() + layout->tableOffset + kWinCertificateHeader);
  i2d_PKCS7(signature.get(), &out);
  WriteLe(branded, layout->tableEntryAt + 4, static_cast<std::uint32_t>(branded.size() - layout->tableOffset), 4);
  // Must come last, since the sum covers the table and the directory size written above. An
  // Authenticode digest leaves out the checksum field, the certificate table's directory entry and
  // the table itself, so these writes do not change it.
  WriteLe(branded, layout->checksumAt, PeChecksum(branded, layout->checksumAt), 4);
  return branded;
}

}  // namespace mi::tools
