/*
 * Turns decoded RGBA pictures and PNG bytes into wx images and bitmaps, and centres an image on a
 * transparent canvas of a given size. PNG bytes pass through the decoder, then the split into
 * planes, then the bitmap; a failure at any step comes out as an invalid object, not an exception.
 */
#include "platform/wx/wx_picture.h"

#include <wx/image.h>

#include <cstdlib>
#include <cstring>

#include "platform/picture_fit.h"

namespace mi::platform {

wxImage ImageFromPicture(const TRgbaPicture& picture) {
  // Widened to size_t before multiplying, so the product is not formed in a narrower type.
  const size_t pixels = size_t{picture.width} * picture.height;
  // The loop below reads four bytes per pixel unchecked, so the size must match exactly: 2 x 3
  // pixels need 24 bytes.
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

wxBitmap BitmapFittedInBox(wxImage image, wxSize box) {
  if (!image.IsOk()) return wxBitmap();
  const TPictureFit fit = FitCentred(image.GetWidth(), image.GetHeight(), box.x, box.y);
  if (fit.width == 0) return wxBitmap();
  if (fit.width != image.GetWidth() || fit.height != image.GetHeight())
    image.Rescale(fit.width, fit.height, wxIMAGE_QUALITY_HIGH);
  // Gives an image without alpha its own plane, which the row copy below reads.
  if (!image.HasAlpha()) image.InitAlpha();
  wxImage canvas(box.x, box.y);
  canvas.InitAlpha();
  std::memset(canvas.GetAlpha(), 0, static_cast<size_t>(box.x) * box.y);
  for (int row = 0; row < fit.height; ++row) {
    const size_t from = static_cast<size_t>(row) * fit.width;
    // Offsets count pixels, tripled for colour: with a box 100 wide and a fit at x 20, y 10, row 1
    // starts at 11 * 100 + 20 = 1120.
    const size_t to = static_cast<size_t>(fit.y + row) * box.x + fit.x;
    std::memcpy(canvas.GetData() + to * 3, image.GetData() + from * 3, static_cast<size_t>(fit.width) * 3);
    std::memcpy(canvas.GetAlpha() + to, image.GetAlpha() + from, static_cast<size_t>(fit.width));
  }
  return wxBitmap(canvas);
}

wxBitmap BitmapFromPng(std::string_view bytes, const TPngLimits& limits) {
  auto picture = DecodePng(bytes, limits);
  return picture ? BitmapFromPicture(*picture) : wxBitmap();
}

}  // namespace mi::platform
