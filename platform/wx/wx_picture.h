#pragma once

#include <string_view>

#include <wx/bitmap.h>

namespace mi::platform {

// A wx bitmap of PNG bytes, decoded by libpng with its alpha kept; an invalid
// bitmap when the bytes are not a valid PNG.
wxBitmap BitmapFromPng(std::string_view bytes);

}  // namespace mi::platform
