#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/web_address.h"

extern char** environ;

namespace mi::platform {

bool IsOpenableWebAddress(const std::string& address) {
  return IsWebAddress(address, kOpenedAddress);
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
