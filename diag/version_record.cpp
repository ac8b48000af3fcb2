/*
 * Finds a version record in the raw bytes of an ELF file and formats it as text. FindVersionRecord
 * picks the header offsets for the file's word size, goes through the section table, or the
 * program headers when there is none, and passes each note area to FindInNotes. All multi-byte
 * values go through Read, which checks the range.
 */
#include "diag/version_record.h"

#include <cstdio>
#include <cstring>

namespace mi::diag {

namespace {

constexpr std::uint32_t kShtNote = 7;
constexpr std::uint32_t kPtNote = 4;

std::optional<std::uint64_t> Read(std::string_view bytes, std::uint64_t at, std::size_t width) {
  // Comparing the remainder avoids an overflow in at + width. With 10 bytes, at 8 and width 4,
  // only 2 remain and the read is refused.
  if (at > bytes.size() || bytes.size() - at < width) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::uint64_t Align4(std::uint64_t n) { return (n + 3) & ~std::uint64_t(3); }

// Walks the notes of one note area [offset, offset + size).
std::optional<TFixedFileInfo> FindInNotes(std::string_view file, std::uint64_t offset, std::uint64_t size) {
  if (offset > file.size() || file.size() - offset < size) return std::nullopt;
  const std::string_view area = file.substr(offset, size);
  std::uint64_t at = 0;
  // A note header is three 4-byte words. at never exceeds the area's size here, so the subtraction
  // cannot wrap and the three reads below always have a value.
  while (area.size() - at >= 12) {
    const std::uint64_t nameSize = *Read(area, at, 4);
    const std::uint64_t descSize = *Read(area, at + 4, 4);
    const std::uint64_t type = *Read(area, at + 8, 4);
    const std::uint64_t nameAt = at + 12;
    // Padding follows the name but is not counted in nameSize. For "FileVersion" with its
    // terminator, nameSize is 12, so a note at 0 has its descriptor at 24 and, with 52 bytes in
    // it, the next note at 76.
    const std::uint64_t descAt = nameAt + Align4(nameSize);
    if (descAt > area.size() || area.size() - descAt < descSize) return std::nullopt;
    const std::string_view name = area.substr(nameAt, nameSize);
    const bool ours = type == kVersionNoteType && name.size() == kVersionNoteName.size() + 1 &&
                      name.substr(0, kVersionNoteName.size()) == kVersionNoteName && name.back() == '\0';
    // The size test comes first because it guarantees that the signature and both version words
    // lie inside the descriptor.
    if (ours && descSize >= TFixedFileInfo::kSize && *Read(area, descAt, 4) == TFixedFileInfo::kSignature) {
      TFixedFileInfo info;
      info.fileVersionMS = static_cast<std::uint32_t>(*Read(area, descAt + 8, 4));
      info.fileVersionLS = static_cast<std::uint32_t>(*Read(area, descAt + 12, 4));
      return info;
    }
    at = descAt + Align4(descSize);
    if (at > area.size()) break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TFixedFileInfo> FindVersionRecord(std::string_view elf) {
  // The 16-byte minimum also covers the class and byte-order bytes read next. The literal is split
  // because E is a hex digit and would otherwise join the escape.
  if (elf.size() < 16 || std::memcmp(elf.data(), "\x7F" "ELF", 4) != 0) return std::nullopt;
  const bool is64 = elf[4] == 2;
  if ((elf[4] != 1 && !is64) || elf[5] != 1) return std::nullopt;  // little-endian only
  const std::size_t word = is64 ? 8 : 4;

  // Sections first; a file stripped of its section table still has segments.
  const auto shoff = Read(elf, is64 ? 0x28 : 0x20, word);
  const auto shentsize = Read(elf, is64 ? 0x3A : 0x2E, 2);
  const auto shnum = Read(elf, is64 ? 0x3C : 0x30, 2);
  // Once a section table is present its answer is final: the segments are not tried even if no
  // note section holds the record.
  if (shoff && shentsize && shnum && *shoff != 0) {
    for (std::uint64_t i = 0; i < *shnum; ++i) {
      const std::uint64_t header = *shoff + i * *shentsize;
      const auto type = Read(elf, header + 4, 4);
      const auto offset = Read(elf, header + (is64 ? 0x18 : 0x10), word);
      const auto size = Read(elf, header + (is64 ? 0x20 : 0x14), word);
      // A header that reaches past the end of the file stops the whole search, while a note area
      // without the record only moves on to the next header.
      if (!type || !offset || !size) return std::nullopt;
      if (*type != kShtNote) continue;
      if (auto found = FindInNotes(elf, *offset, *size)) return found;
    }
    return std::nullopt;
  }
  const auto phoff = Read(elf, is64 ? 0x20 : 0x1C, word);
  const auto phentsize = Read(elf, is64 ? 0x36 : 0x2A, 2);
  const auto phnum = Read(elf, is64 ? 0x38 : 0x2C, 2);
  if (!phoff || !phentsize || !phnum) return std::nullopt;
  for (std::uint64_t i = 0; i < *phnum; ++i) {
    const std::uint64_t header = *phoff + i * *phentsize;
    const auto type = Read(elf, header, 4);
    const auto offset = Read(elf, header + (is64 ? 0x08 : 0x04), word);
    const auto size = Read(elf, header + (is64 ? 0x20 : 0x10), word);
    if (!type || !offset || !size) return std::nullopt;
    if (*type != kPtNote) continue;
    if (auto found = FindInNotes(elf, *offset, *size)) return found;
  }
  return std::nullopt;
}

std::string VersionText(const TFixedFileInfo& record, bool longForm) {
  // Each word packs two 16-bit numbers: 0x00020007 is major 2, minor 7.
  const unsigned major = record.fileVersionMS >> 16, minor = record.fileVersionMS & 0xFFFF;
  const unsigned release = record.fileVersionLS >> 16, build = record.fileVersionLS & 0xFFFF;
  char text[64];
  if (longForm)
    std::snprintf(text, sizeof(text), "%u.%u.%u (%s: %u)", major, minor, release, "Build", build);
  else
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", major, minor, release, build);
  return text;
}

}  // namespace mi::diag
