/*
 * Loads libxml2 at run time and offers its functions as a table of pointers. The first call to
 * OpenXml2 or Xml2 does the loading, and later calls get the same stored outcome, a failure
 * included. Check the status from OpenXml2 before calling through Xml2, since a failed load leaves
 * entries unbound.
 */
#include "cobranding/libxml2_library.h"

#include <dlfcn.h>

#include <string>

namespace mi::cobranding {

namespace {

constexpr const char* kXml2Library = "libxml2.so.2";

struct TOpenedXml2 {
  TXml2Api api;
  platform::TStatus status;
};

template <class F>
void Bind(void* library, const char* name, F& entry, std::string& missing) {
  entry = reinterpret_cast<F>(::dlsym(library, name));
  // Keeps the first missing name for the error message.
  if (!entry && missing.empty()) missing = name;
}

TOpenedXml2 Open() {
  TOpenedXml2 opened;
  // Never closed: the parser's global state lives until the process ends.
  void* library = ::dlopen(kXml2Library, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = ::dlerror();
    opened.status = platform::TError{std::string("libxml2 could not be loaded: ") + (why ? why : kXml2Library)};
    return opened;
  }
  TXml2Api& a = opened.api;
  std::string missing;
  Bind(library, "xmlInitParser", a.initParser, missing);
  Bind(library, "xmlReadMemory", a.readMemory, missing);
  Bind(library, "xmlDocGetRootElement", a.docGetRootElement, missing);
  Bind(library, "xmlFreeDoc", a.freeDoc, missing);
  if (!missing.empty()) {
    opened.status = platform::TError{std::string("libxml2 is too old: it lacks ") + missing};
    return opened;
  }
  a.initParser();
  return opened;
}

const TOpenedXml2& Opened() {
  // Initialised once even if threads race here, so initParser is also called only once.
  static const TOpenedXml2 opened = Open();
  return opened;
}

}  // namespace

platform::TStatus OpenXml2() { return Opened().status; }

const TXml2Api& Xml2() { return Opened().api; }

}  // namespace mi::cobranding
