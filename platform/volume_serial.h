#pragma once

#include <cstdint>
#include <string>

namespace mi::platform {

// A stable 32-bit serial of the root file system as 8 upper-case hex digits.
// It folds the file system id that statvfs reports (ext4 and xfs derive it
// from the volume's UUID), so it is the same for every user and every run.
std::string GetSystemVolumeSerial();

// The folding, fed directly by tests.
std::string VolumeSerialText(std::uint64_t fileSystemId);

}  // namespace mi::platform
