#include "platform/shell_open.h"

#include "platform/process.h"
#include "platform/web_address.h"

namespace mi::platform {

bool IsOpenableWebAddress(const std::string& address) {
  return IsWebAddress(address, kOpenedAddress);
}

TStatus ShellOpenWebAddress(const std::string& address) {
  if (!IsOpenableWebAddress(address))
    return TError{"Only http and https addresses are opened"};
  // The opener hands over to the browser and ends; the reaper collects it
  // without holding up the caller.
  return StartProcess({"xdg-open", address});
}

}  // namespace mi::platform
