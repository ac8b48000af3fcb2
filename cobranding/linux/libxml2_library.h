#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "platform/result.h"

namespace mi::cobranding {

// The libxml2 entry points the co-branding reader uses. The program opens
// libxml2 when it first reads a block, on the thread that reads it, not as
// it starts: libxml2 brings ICU, whose loading the window's start would
// otherwise wait for.
struct TXml2Api {
  decltype(&::xmlInitParser) initParser = nullptr;
  decltype(&::xmlReadMemory) readMemory = nullptr;
  decltype(&::xmlDocGetRootElement) docGetRootElement = nullptr;
  decltype(&::xmlFreeDoc) freeDoc = nullptr;
};

// Opens libxml2 and starts its parser once per process; every later call
// gives the first one's answer. Safe from any thread.
platform::TStatus OpenXml2();

// The entry points; only after OpenXml2() succeeded.
const TXml2Api& Xml2();

}  // namespace mi::cobranding
