/*
 * Tests the reading of a branding document into its four fields. The table sets two kinds of
 * trouble apart: a value that cannot be used stops the reading but keeps the fields already read,
 * while a document that is not well-formed yields nothing. The entity test goes on its own because
 * only two fields have a result that is the same for both systems' readers.
 */
#include <gtest/gtest.h>

#include <string>

#include "cobranding/cobranding_xml.h"
#include "platform/base64_text.h"
#include "support/under_wine.h"
#include "support/utf16_text.h"

namespace mi::cobranding {
namespace {

// The value goes in unescaped, so a caller can nest elements but has to write its own entity
// references.
std::string Element(const std::string& name, const std::string& value) {
  return "<" + name + ">" + value + "</" + name + ">";
}
std::string Document(const std::string& children) {
  // Declares UTF-8 and fixes the root element; cases about another encoding or root spell out
  // their document by hand.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Element("cobranding", children);
}

// The document reader alone, on both systems' XML readers.
TEST(CobrandingXml, ReadsTheFieldsAndStopsWhereItCannotGoOn) {
  // The length is given because the bytes include a NUL, at which a C string would end.
  const std::string logo = platform::EncodeBase64(std::string("\x89PNG\0\xff", 6));
  std::string deep;
  // These elements are left open, so the reader meets 2000 levels before it could notice the
  // missing ends.
  for (int i = 0; i < 2000; ++i) deep += "<d>";
  struct Case {
    const char* what;
    std::string document;
    // The expected values are in the struct's own order: address, company name, logo, id. This
    // differs from the order of the elements in the documents.
    TCobrandingFields want;
  } cases[] = {
      {"every field", Document(Element("company_name", "Acme &amp; Co") + Element("cobrand_id", "acme-7") +
                               Element("company_url", "https://a.example/?a=1&amp;b=2") +
                               Element("files", Element("about_logo", logo))),
       {"https://a.example/?a=1&b=2", "Acme & Co", std::string("\x89PNG\0\xff", 6), "acme-7"}},
      {"CDATA, comments and an empty element",
       Document(Element("company_name", "<![CDATA[<N>]]><!-- c -->!") + "<cobrand_id/>"), {"", "<N>!", "", ""}},
      {"a later element replaces an earlier one",
       Document(Element("company_name", "First") + Element("company_name", "Second")), {"", "Second", "", ""}},
      {"names compared with letter case", Document(Element("Company_Name", "N") + Element("cobrand_id", "I")),
       {"", "", "", "I"}},
      {"an element inside a value stops reading",
       Document(Element("company_name", "N") + Element("cobrand_id", "<b>I</b>") + Element("company_url", "u")),
       {"", "N", "", ""}},
      {"a logo that is not Base64 stops reading",
       Document(Element("company_name", "N") + Element("files", Element("about_logo", "QUJDR")) +
                Element("cobrand_id", "I")),
       {"", "N", "", ""}},
      {"not well-formed: nothing at all", Document(Element("company_name", "N") + "<x></y>"), {}},
      {"another root element", "<branding>" + Element("company_name", "N") + "</branding>", {}},
      {"UTF-16 with its byte-order mark",
       test::Utf16LeWithBom("<cobranding><cobrand_id>I</cobrand_id></cobranding>"),
       {"", "", "", "I"}},
      {"encoding from the declaration",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><cobranding><company_name>Caf\xe9</company_name></cobranding>",
       {"", "Caf\xc3\xa9", "", ""}},
      {"nesting far too deep", "<cobranding>" + deep, {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    // Wine's XmlLite reads UTF-8 and UTF-16 only; Windows' reads Latin-1 too.
    if (test::UnderWine() && std::string(c.what) == "encoding from the declaration") continue;
    // A new object for each case, so that no field read from the document before can pass for a
    // result.
    TCobrandingFields fields;
    // Where a value holds an element, the name before it is kept and the address after it is not
    // read. The logo case works alike: its five Base64 characters leave one over, so decoding
    // fails and the id that follows stays empty.
    ParseCobrandingXml(c.document, fields);
    EXPECT_EQ(fields.companyName, c.want.companyName) << c.what;
    EXPECT_EQ(fields.cobranderId, c.want.cobranderId) << c.what;
    EXPECT_EQ(fields.companyUrl, c.want.companyUrl) << c.what;
    EXPECT_EQ(fields.aboutLogo, c.want.aboutLogo) << c.what;
  }
}

// Entities are never expanded, and nothing a DTD names is fetched; what the
// reader keeps of such a document before it stops differs between readers.
TEST(CobrandingXml, ExpandsNoEntity) {
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE cobranding [<!ENTITY e0 \"aaaaaaaaaa\">";
  // Each level refers ten times to the one below. With ten letters in e0, e12 would expand to 10
  // to the power of 13 letters, far more than memory holds.
  for (int i = 1; i <= 12; ++i) {
    laughs += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&e" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  // The second entity names a file, so a filled id would mean that the reader had opened it.
  laughs += "<!ENTITY x SYSTEM \"file:///c:/windows/win.ini\">]><cobranding><company_name>&e12;</company_name>"
            "<cobrand_id>&x;</cobrand_id></cobranding>";
  TCobrandingFields fields;
  ParseCobrandingXml(laughs, fields);
  EXPECT_EQ(fields.companyName, "");
  EXPECT_EQ(fields.cobranderId, "");
}

}  // namespace
}  // namespace mi::cobranding
