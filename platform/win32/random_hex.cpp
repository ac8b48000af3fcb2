#include "platform/win32/random_hex.h"

#include <cstdio>
#include <random>

namespace mi::platform {

std::string RandomHex(std::size_t digits) {
  std::random_device entropy;  // the system's random source (rand_s) with mingw
  std::string hex;
  while (hex.size() < digits) {
    char part[9];
    std::snprintf(part, sizeof part, "%08X", static_cast<unsigned>(entropy()));
    hex += part;
  }
  hex.resize(digits);
  return hex;
}

}  // namespace mi::platform
