#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <string_view>
#include <thread>

extern char** environ;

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

bool ShellOpenWebAddress(const std::string& address) {
  if (!IsOpenableWebAddress(address)) return false;
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener hands over to the browser and ends; reap it so it leaves no
  // zombie, without holding up the caller.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace mi::platform
