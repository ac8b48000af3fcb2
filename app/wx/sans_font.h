#pragma once

#include <wx/font.h>

namespace mi::app {

// The desktop's sans font sized so its character cell is at most `pixels`
// high, as wxFont::SetPixelSize sizes it, with the point size for each height
// found once per process; with characterHeight, so its characters are
// `pixels` high at 96 DPI, as a negative font height on Windows (11: 8.25 pt),
// scaled as the desktop scales point sizes.
wxFont SansFont(int pixels, bool bold = false, bool underlined = false,
                bool characterHeight = false);

}  // namespace mi::app
