#pragma once

#include <functional>
#include <string>

namespace mi::net {

// Where a worker's failure tag goes when it ends unkilled: the analytics
// tracker's SendException.
void ReportWorkerFailure(const std::string& tag);

// Replaces where tags go (tests watch them); an empty reporter restores the
// tracker. Returns the one replaced.
using TFailureReporter = std::function<void(const std::string& tag)>;
TFailureReporter ExchangeFailureReporter(TFailureReporter reporter);

}  // namespace mi::net
