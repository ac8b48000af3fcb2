/*
 * Fetches agreement texts, keeps them for the process and passes them to a viewer callback.
 * ShowAgreementText reads the kept slot first, then the web, then the embedded resource, and stops
 * at the first that is not blank. Resource bytes are decoded and then given uniform line ends,
 * while a web reply is kept just as the fetch returned it. The slots are the only state that
 * changes between calls.
 */
#include "app/core/agreement_text.h"

#include <array>

#include "mi/build_settings.h"
#include "platform/ansi_code_page.h"
#include "net/http_request.h"
#include "platform/resources.h"
#include "platform/unicode_text.h"

namespace mi::app {

std::string ReplaceAll(std::string_view text, std::string_view oldPart, std::string_view newPart) {
  if (oldPart.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(oldPart); at != std::string_view::npos; at = text.find(oldPart, from)) {
    // Searching goes on in the source, not in the output, so inserted text is never matched again:
    // "\n" can become "\r\n" without looping. For "a\nb" the hit is at 1, from moves to 2, and the
    // tail "b" is appended after the loop.
    out.append(text, from, at - from);
    out.append(newPart);
    from = at + oldPart.size();
  }
  out.append(text, from);
  return out;
}

std::string ConvertAgreementMarkup(std::string_view text) {
  std::string out = ReplaceAll(text, "<br/> ", "\r\n");
  out = ReplaceAll(out, "<p>", "\r\n\r\n");
  return ReplaceAll(out, "</p>", "");
}

std::string ToLfLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    // Takes the LF of a CR LF pair along, so the pair gives one break, not two; the bounds test
    // covers a CR as the last byte.
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

// Lines broken at CR, LF or CR LF, each followed by CR LF; no lines, no text.
std::string WithCrLfLines(std::string_view text) {
  // Going through LF first keeps an existing CR LF from growing into CR CR LF.
  std::string out = ReplaceAll(ToLfLineBreaks(text), "\n", "\r\n");
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

bool IsBlank(std::string_view text) {
  for (char c : text) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // count as blank.
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

std::string DecodeTextBytes(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE")) return mi::platform::Utf16ToUtf8(bytes.substr(2), false);
  if (StartsWith(bytes, "\xFE\xFF")) return mi::platform::Utf16ToUtf8(bytes.substr(2), true);
  return platform::AnsiToUtf8(bytes);
}

}  // namespace

std::string TextFromFileBytes(std::string_view bytes) {
  return WithCrLfLines(DecodeTextBytes(bytes));
}

EResourceNotFound::EResourceNotFound(std::string_view name)
    : std::runtime_error("Resource " + std::string(name) + " not found") {}

std::string LoadTextResource(std::string_view name) {
  auto bytes = platform::FindResource(name);
  if (!bytes) throw EResourceNotFound(name);
  return TextFromFileBytes(*bytes);
}

const TAgreementTerms& TermsOf(TAgreement which) {
  static const TAgreementTerms kLicense{"License Agreement", "req=license&id=121", "LicenseAgreement"};
  static const TAgreementTerms kServiceLevel{"Service Level Agreement", "req=license&id=163",
                                             "ServiceLevelAgreement"};
  // Both objects are static, so the returned reference stays valid for the life of the process.
  return which == TAgreement::License ? kLicense : kServiceLevel;
}

TAgreementSite MakerAgreementSite() {
  return {std::string("https://") + settings::kSiteTlsHost + "/",
          [](const std::string& url, const std::string& inData) {
            // A failure, an oversized or a slow page included, leaves the text empty.
            auto text = net::HttpGetText(url, inData, net::kAgreementPageLimits);
            return text ? std::move(text).Value() : std::string();
          }};
}

namespace {

// One per agreement, for the life of the process; touched on the UI thread only.
std::array<std::string, 2> gStoredTexts;

std::string& StoredText(TAgreement which) {
  return gStoredTexts[which == TAgreement::License ? 0 : 1];
}

}  // namespace

void ShowAgreementText(TAgreement which, const TAgreementSite& site, const TShowAgreementText& show) {
  const TAgreementTerms& terms = TermsOf(which);
  const std::string caption(terms.caption);
  try {
    std::string& stored = StoredText(which);
    // If the fetch throws, nothing is assigned: the slot stays blank and the next call asks the
    // web again.
    if (IsBlank(stored)) stored = site.fetchText(site.rootUrl, std::string(terms.query));
    // A reply of blanks or line breaks alone counts as no text and is overwritten by the built-in
    // copy.
    if (IsBlank(stored)) stored = LoadTextResource(terms.resourceName);
    show(caption, stored);
  } catch (const std::exception&) {
    // Whatever went wrong on the way, the user still gets to read the terms.
    show(caption, LoadTextResource(terms.resourceName));
  }
}

void ResetStoredAgreementTexts() {
  for (std::string& text : gStoredTexts) text.clear();
}

}  // namespace mi::app
