/*
 * Asks the system how many bytes of physical memory are free now; a failed query gives nullopt.
 */
#include "platform/available_memory.h"

#include "platform/win32/windows_api.h"

namespace mi::platform {

std::optional<std::uint64_t> AvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
  return status.ullAvailPhys;
}

}  // namespace mi::platform
