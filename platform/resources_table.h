#pragma once

namespace mi::platform {

struct EmbeddedResource {
  const char* name;
  const unsigned char* begin;
  const unsigned char* end;
};

// Ends with an entry whose name is null. Defined by the build's resource step.
extern const EmbeddedResource kEmbeddedResources[];

}  // namespace mi::platform
