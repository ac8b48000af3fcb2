#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>

#include "app/core/agreement_text.h"
#include "app/core/warning_text.h"
#include "fuzz/fuzz_check.h"
#include "platform/ansi_code_page.h"
#include "platform/unicode_text.h"

namespace {

// Every code point of text re-encodes to the very bytes it was read from.
bool IsWellFormedUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    char32_t cp = mi::platform::DecodeUtf8(text, pos);
    std::string again;
    mi::platform::AppendUtf8(again, cp);
    if (pos <= start || text.substr(start, pos - start) != again) return false;
  }
  return true;
}

// Lines end in CR LF and nothing else breaks a line.
bool HasCrLfLinesOnly(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return text.empty() || text.back() == '\n';
}

}  // namespace

// The conversions an agreement text or a warning from the network goes
// through: whatever the bytes, the results are well-formed and within bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Every ANSI byte is one character, so the round trip is exact.
  std::string utf8 = mi::platform::AnsiToUtf8(bytes);
  FUZZ_CHECK(IsWellFormedUtf8(utf8));
  FUZZ_CHECK(mi::platform::Utf8ToAnsi(utf8) == bytes);

  // Decoding consumes each byte once; what it reads as a character is that
  // character's own encoding.
  for (size_t pos = 0; pos < size;) {
    size_t start = pos;
    char32_t cp = mi::platform::DecodeUtf8(bytes, pos);
    FUZZ_CHECK(pos > start && pos - start <= 4);
    std::string again;
    mi::platform::AppendUtf8(again, cp);
    FUZZ_CHECK(cp == 0xFFFD ? pos - start == 1 || bytes.substr(start, pos - start) == again
                            : bytes.substr(start, pos - start) == again);
  }
  for (bool bigEndian : {false, true}) FUZZ_CHECK(IsWellFormedUtf8(mi::platform::Utf16ToUtf8(bytes, bigEndian)));

  std::string fileText = mi::app::TextFromFileBytes(bytes);
  FUZZ_CHECK(HasCrLfLinesOnly(fileText));
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") FUZZ_CHECK(IsWellFormedUtf8(fileText));

  std::string lf = mi::app::ToLfLineBreaks(bytes);
  FUZZ_CHECK(lf.find('\r') == std::string::npos);
  if (bytes.find('\r') == std::string_view::npos) FUZZ_CHECK(lf == bytes);

  FUZZ_CHECK(mi::app::ConvertAgreementMarkup(bytes).find("</p>") == std::string::npos ||
             bytes.find("</p>") != std::string_view::npos);

  std::string shown = mi::app::WarningDialogText(bytes);
  size_t lines = 1;
  for (char c : shown) lines += c == '\n';
  FUZZ_CHECK(lines <= mi::app::kWarningMaxLines);
  FUZZ_CHECK(shown.size() <= 4 * mi::app::kWarningMaxChars + mi::app::kWarningMaxLines + 3);
  if (IsWellFormedUtf8(bytes)) FUZZ_CHECK(IsWellFormedUtf8(shown));

  // Replacing a part and then its replacement gives the text back when
  // neither occurs in it before.
  FuzzedDataProvider provider(data, size);
  std::string oldPart = provider.ConsumeRandomLengthString(8);
  std::string text = provider.ConsumeRemainingBytesAsString();
  const std::string marker = "\x01\x02";
  if (!oldPart.empty() && text.find(marker) == std::string::npos && oldPart.find('\x01') == std::string::npos &&
      oldPart.find('\x02') == std::string::npos) {
    FUZZ_CHECK(mi::app::ReplaceAll(mi::app::ReplaceAll(text, oldPart, marker), marker, oldPart) == text);
  }
  return 0;
}
