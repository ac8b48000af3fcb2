/*
 * Ends the process through the function set here, or else flushes stdio and exits directly.
 */
#include "platform/process_exit.h"

#include <cstdio>
#include <mutex>

namespace mi::platform {

namespace {
std::mutex g_mutex;
std::function<void(int)> g_ender;
}  // namespace

void EndProcess(int exitCode) {
  std::function<void(int)> ender;
  {
    // Held just for the copy, so the ender itself may call SetProcessEnder without deadlock.
    std::lock_guard lock(g_mutex);
    ender = g_ender;
  }
  if (ender) {
    ender(exitCode);
    return;
  }
  std::fflush(nullptr);
  ExitProcessNow(exitCode);
}

void SetProcessEnder(std::function<void(int)> ender) {
  std::lock_guard lock(g_mutex);
  g_ender = std::move(ender);
}

}  // namespace mi::platform
