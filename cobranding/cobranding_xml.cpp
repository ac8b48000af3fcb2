#include "cobranding/cobranding_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/base64_text.h"

namespace mi::cobranding {

namespace {

struct TXmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TXmlDocFree>;

// Names are compared as written, prefix included.
bool IsElement(const xmlNode* node, const char* name) {
  if (node->type != XML_ELEMENT_NODE) return false;
  const char* local = reinterpret_cast<const char*>(node->name);
  if (node->ns && node->ns->prefix) {
    const char* prefix = reinterpret_cast<const char*>(node->ns->prefix);
    const size_t n = std::strlen(prefix);
    return std::strncmp(name, prefix, n) == 0 && name[n] == ':' && std::strcmp(name + n + 1, local) == 0;
  }
  return std::strcmp(name, local) == 0;
}

// The element's text; nullopt when it holds elements or entity references,
// whose text would need expanding.
std::optional<std::string> ValueOf(const xmlNode* element) {
  std::string value;
  for (const xmlNode* child = element->children; child; child = child->next) {
    switch (child->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (child->content) value += reinterpret_cast<const char*>(child->content);
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;
      default:
        return std::nullopt;
    }
  }
  return value;
}

// False when reading has to stop.
bool ReadFiles(const xmlNode* files, TCobrandingFields& fields) {
  for (const xmlNode* child = files->children; child; child = child->next) {
    if (!IsElement(child, "about_logo")) continue;
    auto text = ValueOf(child);
    if (!text) return false;
    auto bytes = platform::DecodeBase64(*text);
    if (!bytes) return false;
    // The whole picture is replaced: a shorter later logo must not keep the
    // tail of an earlier one.
    fields.aboutLogo = std::move(*bytes);
  }
  return true;
}

}  // namespace

void ParseCobrandingXml(std::string_view document, TCobrandingFields& fields) {
  if (document.empty() || document.size() > static_cast<size_t>(INT_MAX)) return;
  xmlInitParser();
  // No XML_PARSE_NOENT (entities stay unexpanded), no DTD loading, no network.
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  TXmlDoc doc(xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr, kOptions));
  if (!doc) return;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || !IsElement(root, "cobranding")) return;

  for (const xmlNode* child = root->children; child; child = child->next) {
    std::string* target = nullptr;
    if (IsElement(child, "company_name")) {
      target = &fields.companyName;
    } else if (IsElement(child, "cobrand_id")) {
      target = &fields.cobranderId;
    } else if (IsElement(child, "company_url")) {
      target = &fields.companyUrl;
    } else if (IsElement(child, "files")) {
      if (!ReadFiles(child, fields)) return;
      continue;
    } else {
      continue;
    }
    auto value = ValueOf(child);
    if (!value) return;
    *target = std::move(*value);
  }
}

}  // namespace mi::cobranding
