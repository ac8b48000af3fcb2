/*
 * Loads libxml2 at run time and fills a table of its entry points, kept with the outcome in one
 * function-local static that both public functions read. The first call to either does the
 * loading, and a failure is kept just like a success.
 */
#include "cobranding/linux/libxml2_library.h"

#include <string>

#include "platform/linux/loaded_library.h"

namespace mi::cobranding {

namespace {

constexpr const char* kXml2Library = "libxml2.so.2";

struct TOpenedXml2 {
  TXml2Api api;
  platform::TStatus status;
};

TOpenedXml2 Open() {
  TOpenedXml2 opened;
  auto library = platform::TLoadedLibrary::Open(kXml2Library, "libxml2");
  if (!library) {
    opened.status = library.ToStatus();
    return opened;
  }
  TXml2Api& a = opened.api;
  library->Bind("xmlInitParser", a.initParser);
  library->Bind("xmlReadMemory", a.readMemory);
  library->Bind("xmlDocGetRootElement", a.docGetRootElement);
  library->Bind("xmlFreeDoc", a.freeDoc);
  if (const std::string& missing = library->FirstMissing(); !missing.empty()) {
    opened.status = platform::TError{"libxml2 is too old: it lacks " + missing};
    return opened;
  }
  // Reached only with all four pointers bound, and before the static is complete, so no caller can
  // parse ahead of it.
  a.initParser();
  return opened;
}

const TOpenedXml2& Opened() {
  static const TOpenedXml2 opened = Open();
  return opened;
}

}  // namespace

platform::TStatus OpenXml2() {
  return Opened().status;
}

const TXml2Api& Xml2() {
  return Opened().api;
}

}  // namespace mi::cobranding
