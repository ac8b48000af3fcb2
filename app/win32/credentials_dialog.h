#pragma once

#include <functional>

#include "net/credentials.h"

namespace mi::app {

// The program's credentials prompt on Windows: our own modal login dialog,
// owned by the active window (which it disables while it is open), titled and
// worded by app/core/credentials_question.h, with the user name and the
// hidden password; OK or Enter answers, Cancel, Escape or the close box
// declines. With cancelled (a worker waits) the dialog polls it and closes
// when it turns true, and a cancel wins over an answer given at the same
// moment. What was typed is wiped from the dialog's buffers once read.
// UI thread only.
bool AskForCredentials(const mi::net::TCredentialsRequest& request, const std::function<bool()>& cancelled,
                       mi::net::TCredentials& answer);

}  // namespace mi::app
