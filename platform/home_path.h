#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// A leading "~/" (or a lone "~") becomes the user's home folder: $HOME, or the
// password database when HOME is unset. Other paths come back unchanged.
std::string ExpandHomePath(std::string_view path);

}  // namespace mi::platform
