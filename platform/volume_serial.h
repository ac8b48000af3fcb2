#pragma once

#include <cstdint>
#include <string>

namespace mi::platform {

// A stable 32-bit serial of the system's volume as 8 upper-case hex digits.
// Linux: it folds the file system id that statvfs reports for the root (ext4
// and xfs derive it from the volume's UUID), so it is the same for every user
// and every run. Windows: the volume serial of the first fixed drive.
std::string GetSystemVolumeSerial();

#ifdef _WIN32
// The drive whose serial is taken, from the existing drive letters (bit 0 for
// A) and those of them that are fixed: the first fixed one, else the first
// one, else 'c'. Lower case.
char SerialDriveLetter(std::uint32_t existing, std::uint32_t fixed);
#else
// The folding, fed directly by tests.
std::string VolumeSerialText(std::uint64_t fileSystemId);
#endif

}  // namespace mi::platform
