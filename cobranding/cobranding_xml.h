#pragma once

#include <string>
#include <string_view>

namespace mi::cobranding {

// What a co-branding document carries; empty where it says nothing.
struct TCobrandingFields {
  std::string companyUrl;
  std::string companyName;
  std::string aboutLogo;  // the decoded picture file
  std::string cobranderId;
};

// Reads a co-branding document (encoding as it declares, UTF-8 by default)
// into fields, element by element in document order; a later element of a
// name replaces an earlier one. Stops silently at the first thing it cannot
// read, keeping what it had. Never touches the network, loads no DTD and
// expands no entities.
void ParseCobrandingXml(std::string_view document, TCobrandingFields& fields);

}  // namespace mi::cobranding
