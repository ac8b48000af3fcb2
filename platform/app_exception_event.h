#pragma once

#include <exception>

namespace mi::platform {

// The application's exception event: what the UI loop does with an exception
// that escapes an event handler. While none is set the toolkit's default
// handling applies.
using TAppExceptionEvent = void (*)(std::exception_ptr exception);
void SetAppExceptionEvent(TAppExceptionEvent event);

// The UI loop's side: called inside its catch block. Hands the exception to
// the event and returns true, or returns false when no event is set.
bool DeliverAppException();

}  // namespace mi::platform
