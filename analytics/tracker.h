#pragma once

#include <string>

namespace mi::analytics {

// Event actions; the wire text of each is its name.
enum class TActionTypes {
  atOpen, atClose, atStartApp, atCloseApp, atDBVersion, atDBConnection,
  atAppState, atException, atModule, atCount, atMiniInstaller
};

// The process-wide analytics tracker. The send calls only queue and never
// fail towards the caller; any thread may make them.
class TGoogleAnalyticTracker {
 public:
  void SetClientID(const std::string& clientId);
  void SendEvent(TActionTypes action, const std::string& label);
  void SendException(const std::string& message);
  void SendCrash(const std::string& message);
};

TGoogleAnalyticTracker& GetGoogleAnalyticTracker();

}  // namespace mi::analytics
