#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cobranding/cobranding_xml.h"
#include "platform/native_handle.h"
#include "platform/png_decoder.h"
#include "platform/result.h"

namespace mi::cobranding {

// What a partner's logo may be: it is shown as it is in a 106 x 106 place,
// and decoded at every start of the installer.
inline constexpr platform::TPngLimits kAboutLogoPngLimits{1024, 1024, 2 * 1024 * 1024, 4 * 1024 * 1024, 256};

// The logo as the installer decodes it; nullopt for one it would not show.
std::optional<platform::TRgbaPicture> DecodeAboutLogo(std::string_view png);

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
  // The logo decoded, once, as the block is read; none without a block, a
  // logo, or when the logo does not decode.
  const std::optional<platform::TRgbaPicture>& AboutLogoPicture() const { return aboutLogoPicture_; }

 private:
  void Read(platform::TResult<platform::TUniqueHandle> programFile) noexcept;

  TCobrandingFields fields_;
  std::optional<platform::TRgbaPicture> aboutLogoPicture_;
};

// The process-wide instance, read on the first call.
const TInstallerCobranding& GetInstallerCobranding();

}  // namespace mi::cobranding
