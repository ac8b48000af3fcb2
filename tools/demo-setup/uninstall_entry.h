#pragma once

#include <string>
#include <string_view>

namespace mi::tools {

// The uninstall key's path below HKEY_LOCAL_MACHINE, as the setup names it.
std::string UninstallKeyPath();

// The .reg text of the uninstall entry for an installation in `installFolder`.
std::string UninstallEntryText(std::string_view installFolder);

}  // namespace mi::tools
