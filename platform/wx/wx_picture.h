#pragma once

#include <string_view>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "platform/png_decoder.h"

namespace mi::platform {

// A wx image or bitmap of a decoded picture, its alpha kept; invalid for an
// empty picture.
wxImage ImageFromPicture(const TRgbaPicture& picture);
wxBitmap BitmapFromPicture(const TRgbaPicture& picture);
// A bitmap of the box's size, transparent where the image is not: the image
// at its own size when it fits, otherwise scaled down keeping its
// proportions, and centred (FitCentred). Invalid for an invalid image.
wxBitmap BitmapFittedInBox(wxImage image, wxSize box);

// A wx bitmap of PNG bytes, decoded by libpng within limits; an invalid
// bitmap when the bytes are not a valid PNG or are over the limits.
wxBitmap BitmapFromPng(std::string_view bytes, const TPngLimits& limits = {});

}  // namespace mi::platform
