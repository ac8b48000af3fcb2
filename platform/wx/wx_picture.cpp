#include "platform/wx/wx_picture.h"

#include <wx/image.h>

#include <cstdlib>
#include <cstring>

#include "platform/png_decoder.h"

namespace mi::platform {

wxBitmap BitmapFromPng(std::string_view bytes) {
  auto picture = DecodePng(bytes);
  if (!picture) return wxBitmap();
  const size_t pixels = size_t{picture->width} * picture->height;
  // wxImage takes malloc'ed planes and frees them itself.
  auto* rgb = static_cast<unsigned char*>(std::malloc(pixels * 3));
  auto* alpha = static_cast<unsigned char*>(std::malloc(pixels));
  if (!rgb || !alpha) {
    std::free(rgb);
    std::free(alpha);
    return wxBitmap();
  }
  const std::uint8_t* src = picture->rgba.data();
  for (size_t i = 0; i < pixels; ++i, src += 4) {
    std::memcpy(rgb + i * 3, src, 3);
    alpha[i] = src[3];
  }
  wxImage image(static_cast<int>(picture->width), static_cast<int>(picture->height), rgb, alpha);
  return wxBitmap(image);
}

}  // namespace mi::platform
