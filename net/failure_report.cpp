#include "net/failure_report.h"

#include <mutex>
#include <utility>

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
  // Without a reporter the tag has nowhere to go: reporting is a side feature
  // that the program's main wires up.
  if (reporter) reporter(tag);
}

TFailureReporter ExchangeFailureReporter(TFailureReporter reporter) {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_reporter, std::move(reporter));
}

}  // namespace mi::net
