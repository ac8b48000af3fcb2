/*
 * Feeds arbitrary bytes to FindAppendedSignature and, when they are accepted, works out the layout
 * again from the raw file: content, signature, trailer and magic, back to back with no gap. A
 * refusal only has to carry an error text.
 */
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/signature_trailer.h"

// What the layout check accepts lies inside the file, in order, and ends in
// the trailer and the magic.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  auto parts = mi::platform::FindAppendedSignature(file);
  if (!parts) {
    FUZZ_CHECK(!parts.ErrorText().empty());
    return 0;
  }
  const auto& found = *parts;
  using mi::platform::kSignatureMagic;
  using mi::platform::kSignatureTrailerSize;
  FUZZ_CHECK(found.content.data() == file.data());
  FUZZ_CHECK(found.signature.data() == file.data() + found.content.size());
  FUZZ_CHECK(!found.signature.empty());
  FUZZ_CHECK(found.content.size() + found.signature.size() + kSignatureTrailerSize + kSignatureMagic.size() ==
             file.size());
  FUZZ_CHECK(file.substr(file.size() - kSignatureMagic.size()) == kSignatureMagic);
  std::string_view trailer = file.substr(file.size() - kSignatureMagic.size() - kSignatureTrailerSize, 8);
  FUZZ_CHECK(trailer[2] == 2);
  auto len = file.substr(file.size() - kSignatureMagic.size() - 4, 4);
  uint32_t stated = 0;
  // Big-endian: the bytes 00 00 01 02 give 258. Without the unsigned cast a byte of 0x80 or more
  // could extend its sign over the bits already gathered.
  for (char c : len) stated = stated << 8 | static_cast<unsigned char>(c);
  FUZZ_CHECK(stated == found.signature.size());
  return 0;
}
