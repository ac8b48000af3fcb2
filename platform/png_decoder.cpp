#include "platform/png_decoder.h"

#include <png.h>

#include <cstring>

namespace mi::platform {

namespace {

// png_image keeps libpng's own state; it must be freed on every way out.
class TPngImage {
 public:
  TPngImage() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~TPngImage() { png_image_free(&image_); }
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;
  png_image& get() { return image_; }

 private:
  png_image image_;
};

}  // namespace

std::optional<TRgbaPicture> DecodePng(std::string_view bytes, const TPngLimits& limits) {
  if (bytes.size() > limits.maxInputBytes) return std::nullopt;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    return std::nullopt;
  }
  TPngImage holder;
  png_image& image = holder.get();
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (image.width == 0 || image.height == 0 || image.width > limits.maxWidth ||
      image.height > limits.maxHeight) {
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  // In 64 bits: libpng's own size macro wraps for very wide pictures.
  const std::uint64_t decodedBytes = std::uint64_t{image.width} * image.height * 4;
  if (decodedBytes > limits.maxDecodedBytes) return std::nullopt;
  TRgbaPicture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgba.resize(decodedBytes);
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

}  // namespace mi::platform
