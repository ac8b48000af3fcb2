/*
 * Parses a branding document from memory with libxml2, copies the element tree into TXmlNode
 * values and hands the root to ReadCobrandingFields. OpenXml2() has to succeed first, because the
 * parse, the root lookup and the freeing of the document all go through the Xml2() table. Each
 * early return leaves the fields as the caller passed them.
 */
#include "cobranding/cobranding_xml.h"

#include <climits>
#include <memory>

#include "cobranding/cobranding_tree.h"
#include "cobranding/linux/libxml2_library.h"
#include "platform/warning_line.h"

namespace mi::cobranding {

namespace {

struct TXmlDocFree {
  void operator()(xmlDoc* doc) const { Xml2().freeDoc(doc); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TXmlDocFree>;

// The element and what it holds; libxml2 has bounded the depth already.
TXmlNode TreeOf(const xmlNode* element) {
  TXmlNode node;
  node.name = reinterpret_cast<const char*>(element->name);
  // libxml2 keeps the prefix apart from the local name, so they are joined again: logo with prefix
  // p becomes "p:logo".
  if (element->ns && element->ns->prefix)
    node.name = reinterpret_cast<const char*>(element->ns->prefix) + (":" + node.name);
  for (const xmlNode* child = element->children; child; child = child->next) {
    switch (child->type) {
      case XML_ELEMENT_NODE:
        node.children.push_back(TreeOf(child));
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        node.children.push_back(
            {TXmlNode::TKind::kText,
             "",
             child->content ? reinterpret_cast<const char*>(child->content) : "",
             {}});
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;
      default:
        // An unexpanded entity reference lands here. The empty kOther node keeps its place, so
        // "a&x;b" gives text, other, text.
        node.children.push_back({TXmlNode::TKind::kOther, "", "", {}});
        break;
    }
  }
  return node;
}

}  // namespace

void ParseCobrandingXml(std::string_view document, TCobrandingFields& fields) {
  // readMemory takes the length as an int, so a larger size would not survive the cast below.
  if (document.empty() || document.size() > static_cast<size_t>(INT_MAX))
    return;
  if (const auto opened = OpenXml2(); !opened) {
    // Once: the answer is kept, and the branding is read once per process.
    platform::WriteWarningLine("The partner's branding could not be read: " + opened.Error().text);
    return;
  }
  // No XML_PARSE_NOENT (entities stay unexpanded), no DTD loading, no network.
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  TXmlDoc doc(Xml2().readMemory(document.data(), static_cast<int>(document.size()), nullptr,
                                nullptr, kOptions));
  if (!doc)
    return;
  const xmlNode* root = Xml2().docGetRootElement(doc.get());
  if (root)
    ReadCobrandingFields(TreeOf(root), fields);
}

}  // namespace mi::cobranding
