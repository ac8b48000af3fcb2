#pragma once

#include <string>

namespace mi::analytics {

// Starts computing this machine's fingerprint on a thread of its own, so
// that the window finds it ready instead of waiting for it. Call once, early.
void StartHardwareIdTextEarly();

// The early fingerprint when one was started and not yet taken (waiting for
// its thread to end), otherwise one computed now. Raises what the
// computation raised.
std::string TakeHardwareIdText();

}  // namespace mi::analytics
