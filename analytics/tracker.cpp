/*
 * Turns usage events and exceptions into hits and hands them to a background sender. The public
 * send calls all go through SendHit, which fills a THitBuilder from the fields set at construction
 * and the current client ID, then queues it on the tracker's TSendThread. The client ID can change
 * later, so it has its own mutex. The process-wide tracker and the setup for the next one sit in a
 * single slot, whose mutex guards creation, shutdown and replacement of the setup.
 */
#include "analytics/tracker.h"

#include <utility>

#include "analytics/debug_trace.h"
#include "analytics/md5_hex.h"
#include "diag/version_text.h"
#include "platform/volume_serial.h"
#include "profile/constants.h"

namespace mi::analytics {

namespace {

// Leading and trailing blanks and control characters.
std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

struct TRange {
  std::int32_t below;
  const char* suffix;
};
// Each bound is exclusive and the first match wins, so the rows must stay in ascending order.
constexpr TRange kRanges[] = {
    {100, "_0-100"},           {500, "_100-500"},         {1000, "_500-1000"},
    {2000, "_1000-2000"},      {5000, "_2000-5000"},      {10000, "_5000-10000"},
    {25000, "_10000-25000"},   {50000, "_25000-50000"},   {100000, "_50000-100000"},
};

}  // namespace

// The client ID starts as the MD5 of the system volume serial and holds until SetClientID replaces
// it. Trimming turns a track ID of blanks into an empty one, which SendHit treats as reporting
// switched off.
TGoogleAnalyticTracker::TGoogleAnalyticTracker(const TTrackerProfile& profile, TTrackerSetup setup)
    : FTrackID(Trimmed(profile.trackId)),
      FClientID(MD5Hex(platform::GetSystemVolumeSerial())),
      FAppID(Trimmed(profile.productCode)),
      FFullManagerNameAndVersion(
          Trimmed(profile.displayProjectName + " [ver. " + diag::GetFileVersionText("", true) + "]")),
      FAppVersion(diag::GetFileVersionText("", false)),
      collectHost_(std::move(setup.collectHost)),
      FSendThread(std::make_unique<TSendThread>(setup.timings)) {}

TGoogleAnalyticTracker::~TGoogleAnalyticTracker() {
  // The trace asks the sender for its counts, so it has to come before the reset that destroys the
  // sender.
  TraceUnsentReports();
  FSendThread.reset();
}

void TGoogleAnalyticTracker::SetClientID(const std::string& clientId) {
  std::lock_guard lock(clientIdMutex_);
  FClientID = clientId;
}

// Returns a copy made under the lock, so a hit being built is unaffected by a SetClientID call on
// another thread.
std::string TGoogleAnalyticTracker::ClientID() const {
  std::lock_guard lock(clientIdMutex_);
  return FClientID;
}

void TGoogleAnalyticTracker::SendEvent(TActionTypes action, const std::string& label) {
  SendHit(THitType::htEvent, action, false, "", label);
}

void TGoogleAnalyticTracker::SendEvent(TActionTypes action, const std::string& label, std::int32_t value) {
  SendHit(THitType::htEvent, action, false, "", GetLabelWithRange(label, value));
}

void TGoogleAnalyticTracker::SendException(const std::string& message) {
  SendHit(THitType::htException, TActionTypes::atException, false, message, "");
}

void TGoogleAnalyticTracker::SendCrash(const std::string& message) {
  SendHit(THitType::htException, TActionTypes::atException, true, message, "");
}

void TGoogleAnalyticTracker::SendHit(THitType type, TActionTypes action, bool fatal,
                                     const std::string& description, const std::string& label) {
  // Without a track ID nothing is built or queued, and the caller is not told.
  if (FTrackID.empty()) return;
  auto hit = std::make_unique<THitBuilder>(FTrackID, ClientID(), collectHost_);
  hit->SetHitType(type)
      .SetApplicationID(FAppID)
      .SetApplicationName(FFullManagerNameAndVersion)
      .SetApplicationVersion(FAppVersion);
  if (type == THitType::htEvent) {
    hit->SetEventCategory(FFullManagerNameAndVersion).SetEventAction(action).SetEventLabel(label);
  } else if (type == THitType::htException) {
    // The action stays the builder's default: exception hits carry no "sc".
    hit->SetExceptionDescription(description).SetIsExceptionFatal(fatal);
  }
  FSendThread->AddHitBuilder(std::move(hit));
}

std::string TGoogleAnalyticTracker::GetLabelWithRange(const std::string& label, std::int32_t value) {
  // Small values, negative ones included, are written exactly: 14 gives "_14", while 15 gives
  // "_0-100". A value on a bound belongs to the next range, so 100 gives "_100-500" and 100000
  // falls through to the last suffix.
  if (value < 15) return label + "_" + std::to_string(value);
  for (const auto& range : kRanges)
    if (value < range.below) return label + range.suffix;
  return label + "_100000-And_More";
}

void TGoogleAnalyticTracker::TraceUnsentReports() const {
  // Only a hit in flight leads to a trace; the number then covers that hit and those still queued.
  if (!FSendThread->HasHitInFlight()) return;
  DebugTrace(std::to_string(FSendThread->UnsentCount()) + " - reports are not sent", kTraceCategory);
}

namespace {

struct TTrackerSlot {
  std::mutex mutex;
  std::unique_ptr<TGoogleAnalyticTracker> tracker;
  TTrackerSetup setup;
};

TTrackerSlot& Slot() {
  // The thread registry is made first so that it ends after the tracker.
  StartThreadRegistry();
  static TTrackerSlot slot;
  return slot;
}

TTrackerProfile ProductProfile() {
  const auto& constants = profile::TConstants::GetInstance();
  return {constants.GoogleAnalyticsTrackID(), constants.ProductCode(), constants.DisplayProjectName()};
}

}  // namespace

TGoogleAnalyticTracker& GetGoogleAnalyticTracker() {
  auto& slot = Slot();
  std::lock_guard lock(slot.mutex);
  // Checking and creating under one lock means that simultaneous first calls get the same tracker.
  // The reference outlives the lock, but is valid only until the next shutdown.
  if (!slot.tracker) slot.tracker = std::make_unique<TGoogleAnalyticTracker>(ProductProfile(), slot.setup);
  return *slot.tracker;
}

void ShutdownGoogleAnalyticTracker() {
  auto& slot = Slot();
  // Declared outside the locked block so that the tracker is destroyed after the mutex is
  // released. Its destructor waits for the sender thread, and other users of the slot should not
  // be held up meanwhile.
  std::unique_ptr<TGoogleAnalyticTracker> ending;
  {
    std::lock_guard lock(slot.mutex);
    ending = std::move(slot.tracker);
  }
}

TTrackerSetup SetGoogleAnalyticTrackerSetup(TTrackerSetup setup) {
  // The shutdown locks the same non-recursive mutex, so it must return before this function takes
  // it.
  ShutdownGoogleAnalyticTracker();
  auto& slot = Slot();
  std::lock_guard lock(slot.mutex);
  return std::exchange(slot.setup, std::move(setup));
}

}  // namespace mi::analytics
