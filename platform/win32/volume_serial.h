#pragma once

#include <cstdint>

#include "platform/volume_serial.h"

namespace mi::platform {

// The drive whose serial is taken, from the existing drive letters (bit 0 for
// A) and those of them that are fixed: the first fixed one, else the first
// one, else 'c'. Lower case.
char SerialDriveLetter(std::uint32_t existing, std::uint32_t fixed);

}  // namespace mi::platform
