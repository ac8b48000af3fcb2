#include "net/failure_report.h"

#include <mutex>
#include <utility>

#include "analytics/tracker.h"

namespace mi::net {

namespace {
std::mutex g_mutex;
TFailureReporter g_reporter;
}  // namespace

void ReportWorkerFailure(const std::string& tag) {
  TFailureReporter reporter;
  {
    std::lock_guard lock(g_mutex);
    reporter = g_reporter;
  }
  if (reporter)
    reporter(tag);
  else
    mi::analytics::GetGoogleAnalyticTracker().SendException(tag);
}

TFailureReporter ExchangeFailureReporter(TFailureReporter reporter) {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_reporter, std::move(reporter));
}

}  // namespace mi::net
