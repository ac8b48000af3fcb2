#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base64_text.h"
#include "cobranding/cobranding_block.h"
#include "cobranding/cobranding_xml.h"
#include "cobranding/installer_cobranding.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/png_writer.h"
#include "platform/unicode_text.h"
#include "platform/linux/unique_fd.h"
#include "tools/cobrand/branded_copy.h"

namespace {

namespace cb = mi::cobranding;
using mi::platform::ReplaceMalformedUtf8;

// A folder for the files of one run, on tmpfs where there is one: the writer
// flushes what it writes. A plain array, so it outlives the exit handler.
const char* Scratch() {
  static char dir[64] = "";
  if (!*dir) {
    std::snprintf(dir, sizeof dir, "%s/fuzz-cobranding.XXXXXX",
                  std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    FUZZ_CHECK(::mkdtemp(dir) != nullptr);
    std::atexit([] { std::filesystem::remove_all(dir); });
  }
  return dir;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where the block lies by plain search: the last marker closes it, the
// last whole marker before that one opens it.
std::optional<cb::TCobrandingBlockPlace> ReferencePlace(std::string_view file) {
  const std::string_view marker = cb::CobrandingMarker();
  const size_t closing = file.rfind(marker);
  if (closing == std::string_view::npos || closing < marker.size()) return std::nullopt;
  const size_t opening = file.rfind(marker, closing - marker.size());
  if (opening == std::string_view::npos) return std::nullopt;
  return cb::TCobrandingBlockPlace{static_cast<off_t>(opening), static_cast<off_t>(opening + marker.size()),
                                   static_cast<off_t>(closing), static_cast<off_t>(closing + marker.size())};
}

bool SamePlace(const std::optional<cb::TCobrandingBlockPlace>& a, const std::optional<cb::TCobrandingBlockPlace>& b) {
  if (!a || !b) return !a && !b;
  return a->opening == b->opening && a->dataStart == b->dataStart && a->dataEnd == b->dataEnd &&
         a->closingEnd == b->closingEnd;
}

// The file without its block; the whole file without one.
std::string WithoutBlock(std::string_view file) {
  const auto place = ReferencePlace(file);
  if (!place) return std::string(file);
  return std::string(file.substr(0, static_cast<size_t>(place->opening))) +
         std::string(file.substr(static_cast<size_t>(place->closingEnd)));
}

// The scan agrees with plain search, and what the reader makes of the block
// is text: libxml2 hands out UTF-8 without NUL whatever the document's encoding.
void CheckReader(const std::string& path, std::string_view file,
                 const std::optional<cb::TCobrandingBlockPlace>& expected) {
  mi::platform::TUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  FUZZ_CHECK(fd.Valid());
  const auto place = cb::LocateCobrandingBlock(fd.Get());
  FUZZ_CHECK(SamePlace(place, expected));
  std::string document;
  const bool withinCap = place && place->dataEnd - place->dataStart <= cb::kMaxCobrandingBlockBytes;
  FUZZ_CHECK(cb::FindCobrandingBlock(fd.Get(), document) == withinCap);
  if (!withinCap) return;
  FUZZ_CHECK(document == file.substr(static_cast<size_t>(place->dataStart),
                                     static_cast<size_t>(place->dataEnd - place->dataStart)));
  cb::TCobrandingFields fields;
  cb::ParseCobrandingXml(document, fields);
  for (const std::string* text : {&fields.companyName, &fields.cobranderId, &fields.companyUrl}) {
    FUZZ_CHECK(mi::platform::IsValidUtf8(*text));
    FUZZ_CHECK(text->find('\0') == std::string::npos);
  }
}

// Base64 as the block carries the logo: what is written reads back, in
// lines no longer than asked for.
void CheckBase64(std::string_view bytes, size_t lineLength) {
  const std::string text = mi::platform::EncodeBase64(bytes, lineLength);
  FUZZ_CHECK(mi::platform::DecodeBase64(text) == std::string(bytes));
  size_t column = 0;
  for (char c : text) {
    column = c == '\n' ? 0 : column + 1;
    if (lineLength) FUZZ_CHECK(column <= lineLength);
  }
  // Any text that decodes gives bytes that survive a second round.
  if (const auto decoded = mi::platform::DecodeBase64(bytes)) FUZZ_CHECK(mi::platform::DecodeBase64(mi::platform::EncodeBase64(*decoded)) == *decoded);
}

// What the writer takes: XML character data, without control characters or
// the marker.
bool Writable(const std::string& value) {
  if (!mi::platform::IsValidUtf8(value) || value.find(cb::CobrandingMarker()) != std::string::npos) return false;
  if (value.find("\xEF\xBF\xBE") != std::string::npos || value.find("\xEF\xBF\xBF") != std::string::npos) return false;
  for (unsigned char c : value)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string Value(FuzzedDataProvider& provider, size_t maxLength) {
  std::string value = provider.ConsumeRandomLengthString(maxLength);
  // Often made writable, so that the round trip is reached.
  if (provider.ConsumeBool()) {
    std::erase_if(value, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    value = ReplaceMalformedUtf8(value);
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider provider(data, size);

  // The input as a program file; then again with a tail that puts a chosen
  // byte of it on the edge of the scan's 64 KiB read. The tail holds no "@",
  // so the block stays where it was.
  const auto place = ReferencePlace(file);
  const std::string program = std::string(Scratch()) + "/program";
  WriteFile(program, file);
  CheckReader(program, file, place);
  constexpr size_t kRead = 64 * 1024;
  const size_t edge = provider.ConsumeIntegralInRange<size_t>(0, size);
  const std::string padded = std::string(file) + std::string(size > kRead ? 0 : kRead + edge - size, 'x');
  const std::string paddedPath = std::string(Scratch()) + "/padded";
  WriteFile(paddedPath, padded);
  CheckReader(paddedPath, padded, place);
  // The input as the document itself.
  cb::TCobrandingFields fields;
  cb::ParseCobrandingXml(file, fields);

  CheckBase64(file, provider.ConsumeIntegralInRange<size_t>(0, 100));

  // The partner's tool brands the input; the copy reads back as branded and
  // keeps every byte of the program outside the block.
  mi::tools::TBranding branding;
  branding.companyName = Value(provider, 64);
  branding.cobranderId = Value(provider, 32);
  branding.companyUrl = Value(provider, 128);
  std::string logo;
  if (provider.ConsumeBool()) {
    const auto width = provider.ConsumeIntegralInRange<std::uint32_t>(1, 16);
    const auto height = provider.ConsumeIntegralInRange<std::uint32_t>(1, 16);
    const bool alpha = provider.ConsumeBool();
    logo = EncodePng(width, height, alpha,
                     PixelsFrom(provider.ConsumeRandomLengthString(64), size_t{width} * height * (alpha ? 4 : 3)));
    FUZZ_CHECK(!logo.empty());
    branding.logoFile = std::string(Scratch()) + "/logo.png";
    WriteFile(branding.logoFile, logo);
  }
  const std::string output = std::string(Scratch()) + "/branded";
  const std::string error = mi::tools::WriteBrandedCopy(program, output, branding);
  const bool writable = !branding.companyName.empty() && !branding.cobranderId.empty() &&
                        Writable(branding.companyName) && Writable(branding.cobranderId) &&
                        Writable(branding.companyUrl);
  if (error.empty() != writable) {
    std::fprintf(stderr, "writer: \"%s\"\n", error.c_str());
    for (const std::string* value : {&branding.companyName, &branding.cobranderId, &branding.companyUrl}) {
      for (unsigned char c : *value) std::fprintf(stderr, c >= 0x20 && c < 0x7f ? "%c" : "\\x%02x", c);
      std::fputc('\n', stderr);
    }
  }
  FUZZ_CHECK(error.empty() == writable);
  if (!error.empty()) return 0;
  const cb::TInstallerCobranding read(output);
  FUZZ_CHECK(read.CompanyName() == branding.companyName);
  FUZZ_CHECK(read.CobranderId() == branding.cobranderId);
  FUZZ_CHECK(read.CompanyUrl() == branding.companyUrl);
  FUZZ_CHECK(read.AboutLogo() == logo);
  FUZZ_CHECK(read.IsExist());
  const std::string branded = ReadFile(output);
  FUZZ_CHECK(WithoutBlock(branded) == WithoutBlock(file));
  ::unlink(output.c_str());
  return 0;
}
