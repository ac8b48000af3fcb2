#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mi::diag {

// The fixed file-version record a program file carries: thirteen 32-bit
// words, 52 bytes, kept in an ELF note of its own.
struct TFixedFileInfo {
  static constexpr std::uint32_t kSignature = 0xFEEF04BD;
  static constexpr std::size_t kSize = 52;
  std::uint32_t fileVersionMS = 0;  // major << 16 | minor
  std::uint32_t fileVersionLS = 0;  // release << 16 | build
};

// The record's version: long "2.7.0 (Build: 41)" or short "2.7.0.41".
std::string VersionText(const TFixedFileInfo& record, bool longForm);

// The note that holds the record: owner name and type.
inline constexpr std::string_view kVersionNoteName = "FileVersion";
inline constexpr std::uint32_t kVersionNoteType = 1;

// Finds the record in the bytes of a little-endian ELF file (32 or 64 bit).
// Every offset and length is checked against the bytes before it is used.
std::optional<TFixedFileInfo> FindVersionRecord(std::string_view elf);

}  // namespace mi::diag
