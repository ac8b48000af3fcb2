#pragma once

#include <functional>
#include <string>

namespace mi::analytics {

// Starts computing this machine's fingerprint on a thread of its own, so
// that the window finds it ready instead of waiting for it. Call once, early.
void StartHardwareIdTextEarly();

// The same computation as a step for a thread that does other start-up work
// first (platform/early_work.h); from this call on, the taker waits for the
// step. Call once, early, instead of StartHardwareIdTextEarly.
std::function<void()> HardwareIdTextEarlyStep();

// The early fingerprint when one was started and not yet taken (waiting for
// it), otherwise one computed now. Raises what the computation raised.
std::string TakeHardwareIdText();

}  // namespace mi::analytics
