#include "analytics/tracker.h"

namespace mi::analytics {

// The hit builder and the sender thread are not built yet: every call below
// does nothing, so the callers' fixed points are in place and cost nothing.
void TGoogleAnalyticTracker::SetClientID(const std::string&) {}
void TGoogleAnalyticTracker::SendEvent(TActionTypes, const std::string&) {}
void TGoogleAnalyticTracker::SendException(const std::string&) {}
void TGoogleAnalyticTracker::SendCrash(const std::string&) {}

TGoogleAnalyticTracker& GetGoogleAnalyticTracker() {
  static TGoogleAnalyticTracker tracker;
  return tracker;
}

}  // namespace mi::analytics
