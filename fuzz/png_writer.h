#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// PNG bytes of an 8-bit RGB or RGBA picture (rows top to bottom, no padding),
// written by libpng's simplified writer; empty when libpng refuses it.
inline std::string EncodePng(std::uint32_t width, std::uint32_t height, bool alpha,
                             const std::vector<std::uint8_t>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
}

// Pixels for a picture, cycling through the given bytes (zeros without any).
inline std::vector<std::uint8_t> PixelsFrom(const std::string& bytes, std::size_t count) {
  std::vector<std::uint8_t> pixels(count);
  for (std::size_t i = 0; i < count && !bytes.empty(); ++i) pixels[i] = static_cast<std::uint8_t>(bytes[i % bytes.size()]);
  return pixels;
}
