// Computes this machine's hardware id and compares it with the one given:
// exit 0 when equal, 1 when not, 2 when the computation fails. The tests run
// it as another user.
#include <cstdio>
#include <exception>
#include <string>

#include "analytics/hardware_id.h"
#include "analytics/md5_hex.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  try {
    const std::string id = mi::analytics::MD5Hex(mi::analytics::GetHardwareIdText());
    if (id == argv[1]) return 0;
    std::fprintf(stderr, "hardware id %s, expected %s\n", id.c_str(), argv[1]);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
