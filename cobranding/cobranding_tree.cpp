#include "cobranding/cobranding_tree.h"

#include <optional>

#include "platform/base64_text.h"

namespace mi::cobranding {

namespace {

// Names are compared as written, prefix included.
bool IsElement(const TXmlNode& node, const char* name) {
  return node.kind == TXmlNode::TKind::kElement && node.name == name;
}

// The element's text; nullopt when it holds elements or entity references,
// whose text would need expanding.
std::optional<std::string> ValueOf(const TXmlNode& element) {
  std::string value;
  for (const TXmlNode& child : element.children) {
    if (child.kind != TXmlNode::TKind::kText) return std::nullopt;
    value += child.text;
  }
  return value;
}

// False when reading has to stop.
bool ReadFiles(const TXmlNode& files, TCobrandingFields& fields) {
  for (const TXmlNode& child : files.children) {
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

void ReadCobrandingFields(const TXmlNode& root, TCobrandingFields& fields) {
  if (!IsElement(root, "cobranding")) return;
  for (const TXmlNode& child : root.children) {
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
