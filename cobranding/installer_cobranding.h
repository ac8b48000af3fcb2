#pragma once

#include <string>

#include "cobranding/cobranding_xml.h"

namespace mi::cobranding {

// A partner's branding, read once from the block appended to a program file.
// Reading never fails towards the caller: whatever was read before a failure
// stays, and a file without a block leaves everything empty.
class TInstallerCobranding {
 public:
  // Reads the running program's own file.
  TInstallerCobranding();
  explicit TInstallerCobranding(const std::string& programFile);

  const std::string& CompanyUrl() const { return fields_.companyUrl; }
  const std::string& CompanyName() const { return fields_.companyName; }
  // The bytes of the partner's picture file; empty without a logo.
  const std::string& AboutLogo() const { return fields_.aboutLogo; }
  const std::string& CobranderId() const { return fields_.cobranderId; }
  bool IsExist() const { return !fields_.companyName.empty() && !fields_.cobranderId.empty(); }

 private:
  void Read(const std::string& programFile) noexcept;

  TCobrandingFields fields_;
};

// The process-wide instance, read on the first call.
const TInstallerCobranding& GetInstallerCobranding();

}  // namespace mi::cobranding
