#pragma once

#include <optional>
#include <string_view>

namespace mi::platform {

// The bytes of a resource embedded at build time, looked up by name without
// regard to letter case; nullopt when there is none of that name.
std::optional<std::string_view> FindResource(std::string_view name);

}  // namespace mi::platform
