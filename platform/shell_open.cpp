#include "platform/shell_open.h"

#include <cctype>
#include <string_view>

#include "platform/process.h"

namespace mi::platform {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsOpenableWebAddress(const std::string& address) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(address, scheme) && address.size() > scheme.size()) {
      // Control characters have no place in an address and could confuse
      // the opener's own parsing.
      for (unsigned char ch : address) {
        if (ch < 0x20 || ch == 0x7f) return false;
      }
      return true;
    }
  }
  return false;
}

TStatus ShellOpenWebAddress(const std::string& address) {
  if (!IsOpenableWebAddress(address)) return TError{"Only http and https addresses are opened"};
  // The opener hands over to the browser and ends; the reaper collects it
  // without holding up the caller.
  return StartProcess({"xdg-open", address});
}

}  // namespace mi::platform
