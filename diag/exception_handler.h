#pragma once

#include <exception>

namespace mi::diag {

// The application's exception event while the wizard runs: an exception that
// escapes an event handler becomes one crash hit carrying its class name;
// nothing is shown and the loop goes on.
class TExceptionHandler {
 public:
  TExceptionHandler() = delete;
  static void OnException(std::exception_ptr exception);
};

}  // namespace mi::diag
