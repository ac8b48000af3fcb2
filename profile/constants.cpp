/*
 * Forwards five product values to the interface the window handed in, with the check for a missing
 * one kept in a single place.
 */
#include "profile/constants.h"

#include <stdexcept>

namespace mi::profile {

TConstants& TConstants::GetInstance() {
  // Built on the first call, and once only even when several threads arrive together.
  static TConstants instance;
  return instance;
}

const IConstInterface& TConstants::Source() const {
  if (!FConstInterface) throw std::logic_error("profile read before the window handed in its values");
  return *FConstInterface;
}

std::string TConstants::DisplayProjectName() const { return Source().ReadDisplayName(); }
std::string TConstants::ShortManagerName() const { return Source().ReadShortName(); }
std::string TConstants::ProductCode() const { return Source().ReadProductCode(); }
std::string TConstants::GoogleAnalyticsTrackID() const { return Source().ReadTrackID(); }
std::string TConstants::BaseManagerSiteUrl() const { return Source().ReadBaseSiteUrl(); }

}  // namespace mi::profile
