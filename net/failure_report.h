#pragma once

#include <functional>
#include <string>

namespace mi::net {

// Where a worker's failure tag goes when it ends unkilled: to the reporter
// that main installs (analytics), or nowhere.
void ReportWorkerFailure(const std::string& tag);

// Replaces where tags go (main, and tests that watch them); an empty
// reporter drops them. Returns the one replaced.
using TFailureReporter = std::function<void(const std::string& tag)>;
TFailureReporter ExchangeFailureReporter(TFailureReporter reporter);

}  // namespace mi::net
