#pragma once

#include <wx/font.h>

namespace mi::app {

// The desktop's sans font sized so its character height is at most `pixels`,
// as wxFont::SetPixelSize sizes it, with the point size for each height found
// once per process.
wxFont SansFont(int pixels, bool bold = false, bool underlined = false);

}  // namespace mi::app
