#pragma once

namespace mi::platform {

// Loads the process's font configuration, which the toolkit then uses: done
// early, off the UI thread, the window's first text does not wait for it.
// A failure is the toolkit's to meet: it loads the configuration again.
void WarmUpFontConfig();

}  // namespace mi::platform
