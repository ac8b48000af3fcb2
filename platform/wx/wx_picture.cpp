#include "platform/wx/wx_picture.h"

#include <wx/image.h>

#include <cstdlib>
#include <cstring>

namespace mi::platform {

wxImage ImageFromPicture(const TRgbaPicture& picture) {
  const size_t pixels = size_t{picture.width} * picture.height;
  if (pixels == 0 || picture.rgba.size() != pixels * 4) return wxImage();
  // wxImage takes malloc'ed planes and frees them itself.
  auto* rgb = static_cast<unsigned char*>(std::malloc(pixels * 3));
  auto* alpha = static_cast<unsigned char*>(std::malloc(pixels));
  if (!rgb || !alpha) {
    std::free(rgb);
    std::free(alpha);
    return wxImage();
  }
  const std::uint8_t* src = picture.rgba.data();
  for (size_t i = 0; i < pixels; ++i, src += 4) {
    std::memcpy(rgb + i * 3, src, 3);
    alpha[i] = src[3];
  }
  return wxImage(static_cast<int>(picture.width), static_cast<int>(picture.height), rgb, alpha);
}

wxBitmap BitmapFromPicture(const TRgbaPicture& picture) {
  wxImage image = ImageFromPicture(picture);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxBitmap BitmapFromPng(std::string_view bytes, const TPngLimits& limits) {
  auto picture = DecodePng(bytes, limits);
  return picture ? BitmapFromPicture(*picture) : wxBitmap();
}

}  // namespace mi::platform
