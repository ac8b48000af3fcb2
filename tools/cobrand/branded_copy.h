#pragma once

#include <string>

namespace mi::tools {

// What a partner brands an installer with.
struct TBranding {
  std::string companyName;
  std::string cobranderId;
  std::string companyUrl;
  std::string logoFile;  // a PNG picture; empty for none
};

// Writes output: input with its co-branding block replaced by (or, without
// one, followed by) a block for branding. The input is only read. Returns an
// error text, empty on success.
std::string WriteBrandedCopy(const std::string& input, const std::string& output, const TBranding& branding);

}  // namespace mi::tools
