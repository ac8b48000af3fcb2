#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// A path, or the reason there is none.
struct TPathResult {
  std::string path;
  std::string error;  // empty on success
  bool Ok() const { return error.empty(); }
};

// The user's private temporary folder "mi-<uid>" below base ($TMPDIR when
// empty, /tmp when that is unset or not absolute), created with mode 0700 when
// missing. Refused when it is a link, not a folder, not owned by this user,
// or open to others.
TPathResult PrivateTempFolder(std::string_view base = {});

// Creates a new empty file folder/<prefix><8 hex digits>.tmp exclusively,
// without following links, mode 0600, and returns its path.
TPathResult CreateUniqueTempFile(const std::string& folder, std::string_view prefix);

}  // namespace mi::platform
