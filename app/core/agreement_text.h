#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mi::app {

// Every occurrence of oldPart, compared with letter case, scanning from the
// left without overlaps. An empty oldPart changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view oldPart, std::string_view newPart);

// The little markup the web site puts into agreement texts, in this order:
// "<br/> " becomes CR LF, "<p>" becomes CR LF CR LF, "</p>" goes. Any other
// markup stays as it is.
std::string ConvertAgreementMarkup(std::string_view text);

// CR LF and lone CR become LF, the line break the text widgets take.
std::string ToLfLineBreaks(std::string_view text);

// The bytes of a text file as UTF-8 lines, each followed by CR LF. A
// byte-order mark selects UTF-8 or UTF-16 (either byte order); without one the
// bytes are Windows-1252. Lines break at CR, LF or CR LF.
std::string TextFromFileBytes(std::string_view bytes);

class EResourceNotFound : public std::runtime_error {
 public:
  explicit EResourceNotFound(std::string_view name);
};

// TextFromFileBytes of the embedded resource of that name (letter case
// ignored). Throws EResourceNotFound when there is no such resource.
std::string LoadTextResource(std::string_view name);

enum class TAgreement { License, ServiceLevel };

struct TAgreementTerms {
  std::string_view caption;       // the viewer's window caption
  std::string_view query;         // the web site's query, without "?"
  std::string_view resourceName;  // the built-in copy
};
const TAgreementTerms& TermsOf(TAgreement which);

// Where agreement texts come from on the web: the site's root address and a
// fetch with HttpGetText's contract (the reply as UTF-8, empty on any failure).
struct TAgreementSite {
  using Fetch = std::function<std::string(const std::string& url, const std::string& inData)>;
  std::string rootUrl;
  Fetch fetchText;
};
// The maker's web site over HTTPS, fetched with HttpGetText.
TAgreementSite MakerAgreementSite();

using TShowAgreementText = std::function<void(const std::string& caption, const std::string& text)>;

// Obtains the agreement's text and hands it to show. The first non-blank text
// obtained in this process (the web reply, or the built-in copy when the web
// gives nothing) is kept, so later calls ask the web no more. When anything
// throws on the way, the built-in copy is shown instead; a missing built-in
// copy throws out of that fallback.
void ShowAgreementText(TAgreement which, const TAgreementSite& site, const TShowAgreementText& show);

// Forgets the kept texts, as at program start (tests).
void ResetStoredAgreementTexts();

}  // namespace mi::app
