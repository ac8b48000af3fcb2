#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "analytics/hit_builder.h"
#include "analytics/send_thread.h"

namespace mi::analytics {

// The profile values the tracker reads at creation, as the profile gives them.
struct TTrackerProfile {
  std::string trackId;
  std::string productCode;
  std::string displayProjectName;
};

// Where hits go and how the sender paces itself.
struct TTrackerSetup {
  std::string collectHost = THitBuilder::DefaultCollectHost();
  TSendTimings timings;
};

// The one entry point for usage reports. The send calls only queue and never
// fail towards the caller; any thread may make them, and SetClientID too.
class TGoogleAnalyticTracker {
 public:
  TGoogleAnalyticTracker(const TTrackerProfile& profile, TTrackerSetup setup = {});
  ~TGoogleAnalyticTracker();

  void SetClientID(const std::string& clientId);
  void SendEvent(TActionTypes action, const std::string& label);
  void SendEvent(TActionTypes action, const std::string& label, std::int32_t value);
  void SendException(const std::string& message);
  void SendCrash(const std::string& message);

  // The label with the suffix of the value's range.
  static std::string GetLabelWithRange(const std::string& label, std::int32_t value);

  std::size_t UnsentCount() const { return FSendThread->UnsentCount(); }

 private:
  void SendHit(THitType type, TActionTypes action, bool fatal, const std::string& description,
               const std::string& label);
  void TraceUnsentReports() const;
  std::string ClientID() const;

  std::string FTrackID;
  mutable std::mutex clientIdMutex_;
  std::string FClientID;
  std::string FAppID;
  std::string FFullManagerNameAndVersion;
  std::string FAppVersion;
  const std::string collectHost_;
  std::unique_ptr<TSendThread> FSendThread;
};

// The process-wide tracker, made from the product profile on first use (and
// again after a shutdown).
TGoogleAnalyticTracker& GetGoogleAnalyticTracker();

// Ends the process-wide tracker: the hit in flight ends its attempt or pause,
// queued hits are dropped. The process's orderly end does this too.
void ShutdownGoogleAnalyticTracker();

// Shuts the tracker down and makes the next one with `setup`; returns the
// setup replaced. Tests point their process's trackers at their own collect
// server this way.
TTrackerSetup SetGoogleAnalyticTrackerSetup(TTrackerSetup setup);

}  // namespace mi::analytics
