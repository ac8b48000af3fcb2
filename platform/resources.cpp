#include "platform/resources.h"

#include <strings.h>

#include "platform/resources_table.h"

namespace mi::platform {

std::optional<std::string_view> FindResource(std::string_view name) {
  for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r) {
    std::string_view candidate(r->name);
    if (candidate.size() == name.size() &&
        strncasecmp(candidate.data(), name.data(), name.size()) == 0) {
      return std::string_view(reinterpret_cast<const char*>(r->begin),
                              static_cast<size_t>(r->end - r->begin));
    }
  }
  return std::nullopt;
}

}  // namespace mi::platform
