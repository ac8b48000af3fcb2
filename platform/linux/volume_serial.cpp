#include "platform/linux/volume_serial.h"

#include <cstdio>
#include <sys/statvfs.h>

namespace mi::platform {

std::string VolumeSerialText(std::uint64_t fileSystemId) {
  const auto folded = static_cast<std::uint32_t>(fileSystemId ^ (fileSystemId >> 32));
  char text[9];
  std::snprintf(text, sizeof text, "%08X", folded);
  return text;
}

std::string GetSystemVolumeSerial() {
  struct statvfs info {};
  // No root file system to ask is the platform's "no drive at all": serial 0.
  if (::statvfs("/", &info) != 0)
    return VolumeSerialText(0);
  return VolumeSerialText(static_cast<std::uint64_t>(info.f_fsid));
}

}  // namespace mi::platform
