#include "cobranding/installer_cobranding.h"

#include "cobranding/cobranding_block.h"
#include "platform/file_read_at.h"

namespace mi::cobranding {

std::optional<platform::TRgbaPicture> DecodeAboutLogo(std::string_view png) {
  return platform::DecodePng(png, kAboutLogoPngLimits);
}

// The program file is read in place through one handle, not copied: the
// bytes are the same, and nothing is left behind if the process dies.
TInstallerCobranding::TInstallerCobranding() { Read(platform::OpenRunningProgramFile()); }

TInstallerCobranding::TInstallerCobranding(const std::string& programFile) {
  Read(platform::OpenFileForReading(programFile));
}

void TInstallerCobranding::Read(platform::TResult<platform::TUniqueHandle> programFile) noexcept {
  try {
    // No readable file: no branding, as with a file without a block.
    if (!programFile) return;
    std::string document;
    if (!FindCobrandingBlock(programFile->Get(), document)) return;
    ParseCobrandingXml(document, fields_);
    if (IsExist() && !fields_.aboutLogo.empty()) aboutLogoPicture_ = DecodeAboutLogo(fields_.aboutLogo);
  } catch (...) {
    // Branding is optional: out of memory while reading it leaves the
    // installer unbranded rather than failing its start.
  }
}

const TInstallerCobranding& GetInstallerCobranding() {
  static const TInstallerCobranding instance;
  return instance;
}


}  // namespace mi::cobranding
