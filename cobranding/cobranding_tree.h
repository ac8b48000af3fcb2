#pragma once

#include <string>
#include <vector>

#include "cobranding/cobranding_xml.h"

namespace mi::cobranding {

// A co-branding document as the system's XML reader hands it over. Comments
// and processing instructions are left out: they say nothing.
struct TXmlNode {
  enum class TKind {
    kElement,
    kText,   // text or CDATA
    kOther,  // an entity reference or anything else whose text would need expanding
  };
  TKind kind = TKind::kElement;
  std::string name;  // an element's qualified name, prefix included
  std::string text;
  std::vector<TXmlNode> children;
};

// The fields from the document's root element, element by element in
// document order (see ParseCobrandingXml); reading stops at the first value
// it cannot take, keeping what it had.
void ReadCobrandingFields(const TXmlNode& root, TCobrandingFields& fields);

}  // namespace mi::cobranding
