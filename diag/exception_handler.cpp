#include "diag/exception_handler.h"

#include "analytics/tracker.h"
#include "platform/exception_class_name.h"

namespace mi::diag {

void TExceptionHandler::OnException(std::exception_ptr exception) {
  std::string name = "unknown";
  if (exception) {
    try {
      std::rethrow_exception(exception);
    } catch (...) {
      name = platform::CurrentExceptionClassName();
    }
  }
  try {
    analytics::GetGoogleAnalyticTracker().SendCrash(name);
  } catch (...) {
    // A report that cannot be made (no profile yet) must not become a second
    // escaping exception; the user is shown nothing either way.
  }
}

}  // namespace mi::diag
