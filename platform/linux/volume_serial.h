#pragma once

#include <cstdint>
#include <string>

#include "platform/volume_serial.h"

namespace mi::platform {

// The folding, fed directly by tests.
std::string VolumeSerialText(std::uint64_t fileSystemId);

}  // namespace mi::platform
