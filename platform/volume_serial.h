#pragma once

#include <string>

namespace mi::platform {

// A stable 32-bit serial of the system's volume as 8 upper-case hex digits.
// Linux: it folds the file system id that statvfs reports for the root (ext4
// and xfs derive it from the volume's UUID), so it is the same for every user
// and every run. Windows: the volume serial of the first fixed drive.
std::string GetSystemVolumeSerial();

}  // namespace mi::platform
