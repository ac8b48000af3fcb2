#pragma once

#include <optional>

namespace mi::platform {

// One installer at a time for each logged-on user. Windows: a mutex in the
// session's Local\ namespace; Linux: a lock on a file of the user's in the
// first of the temporary folder bases (the runtime folder when private),
// which also names the running installer's window.

// Takes this user's installer lock, held until the process ends; false when
// another installer of the user holds it. Where no lock can be had at all
// (its file is another user's, say) the installer runs.
bool TakeInstallerLock();

// Linux: names the window of the lock's holder, for a second installer to
// bring forward. Windows finds the window by its class instead: nothing.
void NameInstallerWindow(unsigned long windowId);
// The window the running installer named (Linux; none on Windows).
std::optional<unsigned long> RunningInstallerWindow();

}  // namespace mi::platform
