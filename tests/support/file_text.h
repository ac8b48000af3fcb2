#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mi::test {

// The whole file as bytes; empty when it cannot be read (not there yet).
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace mi::test
