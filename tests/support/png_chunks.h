#pragma once

// PNG chunks written by hand, for pictures libpng's writer would not make.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace mi::test {

inline std::string BigEndian32(std::uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
  return out;
}

// One chunk: length, type, data and the CRC over type and data.
inline std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string typed = type + data;
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + typed +
         BigEndian32(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
}

// The png with chunks put in after its header: the signature and IHDR, the
// first 33 bytes of every PNG.
inline std::string WithChunksAfterHeader(const std::string& png, const std::string& chunks) {
  return png.substr(0, 33) + chunks + png.substr(33);
}

// count text chunks of one byte each.
inline std::string TextChunks(int count) {
  std::string chunks;
  for (int i = 0; i < count; ++i) chunks += PngChunk("tEXt", "x");
  return chunks;
}

}  // namespace mi::test
