/*
 * Ends the process at once, without atexit handlers or stdio flushing.
 */
#include "platform/process_exit.h"

#include <unistd.h>

namespace mi::platform {

void ExitProcessNow(int exitCode) {
  _exit(exitCode);
}

}  // namespace mi::platform
