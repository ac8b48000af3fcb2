#include "cobranding/installer_cobranding.h"

#include <fcntl.h>

#include "cobranding/cobranding_block.h"
#include "platform/background_thread.h"
#include "platform/unique_fd.h"

namespace mi::cobranding {

std::optional<platform::TRgbaPicture> DecodeAboutLogo(std::string_view png) {
  return platform::DecodePng(png, kAboutLogoPngLimits);
}

// The program file is read in place through one descriptor, not copied: the
// bytes are the same, and nothing is left behind if the process dies.
TInstallerCobranding::TInstallerCobranding() { Read("/proc/self/exe"); }

TInstallerCobranding::TInstallerCobranding(const std::string& programFile) { Read(programFile); }

void TInstallerCobranding::Read(const std::string& programFile) noexcept {
  try {
    platform::TUniqueFd fd(::open(programFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return;
    std::string document;
    if (!FindCobrandingBlock(fd.Get(), document)) return;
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

TInstallerCobrandingPrefetch::TInstallerCobrandingPrefetch()
    : thread_([] {
        platform::NameCurrentThread("mi-branding");
        GetInstallerCobranding();
      }) {}

TInstallerCobrandingPrefetch::~TInstallerCobrandingPrefetch() { thread_.join(); }

}  // namespace mi::cobranding
