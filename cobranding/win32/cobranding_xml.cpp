#include "cobranding/cobranding_xml.h"

#include "platform/win32/windows_api.h"
#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "cobranding/cobranding_tree.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/system_library.h"

namespace mi::cobranding {

namespace {

// IID_IXmlReader: mingw has no import library for xmllite, nor its GUIDs.
constexpr GUID kIidXmlReader = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

// Deeper documents are refused; ours are three levels deep.
constexpr LONG_PTR kMaxDepth = 64;

struct TRelease {
  void operator()(IUnknown* p) const { p->Release(); }
};
template <class I>
using TCom = std::unique_ptr<I, TRelease>;

std::string Utf8Of(const WCHAR* text, UINT length) { return platform::Narrow(std::wstring_view(text, length)); }

// The whole document, or nullopt when any of it is not well-formed (a DTD
// counts as such: none is read), so nothing is taken from a broken one.
std::optional<TXmlNode> ReadTree(IXmlReader* reader) {
  TXmlNode document;
  std::vector<TXmlNode*> open{&document};
  for (;;) {
    XmlNodeType type = XmlNodeType_None;
    const HRESULT rc = reader->Read(&type);
    if (rc == S_FALSE) break;
    if (rc != S_OK) return std::nullopt;
    const WCHAR* text = nullptr;
    UINT length = 0;
    switch (type) {
      case XmlNodeType_Element: {
        if (FAILED(reader->GetQualifiedName(&text, &length))) return std::nullopt;
        TXmlNode& element = open.back()->children.emplace_back();
        element.name = Utf8Of(text, length);
        if (!reader->IsEmptyElement()) open.push_back(&element);
        break;
      }
      case XmlNodeType_EndElement:
        if (open.size() < 2) return std::nullopt;
        open.pop_back();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace: {
        if (FAILED(reader->GetValue(&text, &length))) return std::nullopt;
        open.back()->children.push_back({TXmlNode::TKind::kText, "", Utf8Of(text, length), {}});
        break;
      }
      default:
        break;
    }
  }
  if (open.size() != 1) return std::nullopt;
  return document;
}

}  // namespace

void ParseCobrandingXml(std::string_view document, TCobrandingFields& fields) {
  if (document.empty() || document.size() > static_cast<size_t>(INT_MAX)) return;
  // xmllite.dll is no known DLL: from System32 only.
  static const platform::TSystemLibrary xmllite(L"xmllite.dll");
  const auto create = xmllite.Function<HRESULT WINAPI(REFIID, void**, IMalloc*)>("CreateXmlReader");
  if (!create) return;

  TCom<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(document.data()),
                                         static_cast<UINT>(document.size())));
  IXmlReader* created = nullptr;
  if (!stream || FAILED(create(kIidXmlReader, reinterpret_cast<void**>(&created), nullptr))) return;
  TCom<IXmlReader> reader(created);
  // No DTD (so no entities to expand, nothing fetched), a bounded depth; the
  // encoding comes from the byte-order mark or the declaration, UTF-8 without.
  if (FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxDepth)) ||
      FAILED(reader->SetInput(stream.get())))
    return;
  const auto tree = ReadTree(reader.get());
  if (!tree) return;
  for (const TXmlNode& node : tree->children) {
    if (node.kind != TXmlNode::TKind::kElement) continue;
    ReadCobrandingFields(node, fields);
    return;  // the root element, whatever its name
  }
}

}  // namespace mi::cobranding
