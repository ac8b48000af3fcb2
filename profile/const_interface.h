#pragma once

#include <string>

namespace mi::profile {

// How the wizard window hands its product values to the profile object. The
// profile keeps a plain pointer: the window outlives every reader.
class IConstInterface {
 public:
  virtual ~IConstInterface() = default;
  virtual std::string ReadTrackID() const = 0;
  virtual std::string ReadBaseSiteUrl() const = 0;
  virtual std::string ReadShortName() const = 0;
  virtual std::string ReadDisplayName() const = 0;
  virtual std::string ReadProductCode() const = 0;
};

}  // namespace mi::profile
