#include "platform/process_exit.h"

#include <cstdio>
#include <mutex>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace mi::platform {

namespace {
std::mutex g_mutex;
std::function<void(int)> g_ender;
}  // namespace

void EndProcess(int exitCode) {
  std::function<void(int)> ender;
  {
    std::lock_guard lock(g_mutex);
    ender = g_ender;
  }
  if (ender) {
    ender(exitCode);
    return;
  }
  std::fflush(nullptr);
#ifdef _WIN32
  ::ExitProcess(static_cast<UINT>(exitCode));
#else
  _exit(exitCode);
#endif
}

void SetProcessEnder(std::function<void(int)> ender) {
  std::lock_guard lock(g_mutex);
  g_ender = std::move(ender);
}

}  // namespace mi::platform
