#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace mi::test {

// The whole file as bytes; empty when it cannot be read (not there yet).
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace mi::test
