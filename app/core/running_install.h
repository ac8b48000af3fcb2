#pragma once

#include <string>

#include "app/core/install_sequence.h"

namespace mi::app {

// The install sequence a window runs, known while it runs so that a
// confirmed exit can stop its download first. UI thread only.
class TRunningInstall {
 public:
  void Run(TInstallSequence sequence, const std::string& address, bool hookCancelButtons,
           unsigned long closeWindowId) {
    running_ = &sequence;
    struct TForget {
      TInstallSequence*& field;
      ~TForget() { field = nullptr; }
    } forget{running_};
    sequence.Run(address, hookCancelButtons, closeWindowId);
  }
  void StopDownload() {
    if (running_) running_->StopRunningDownload();
  }

 private:
  TInstallSequence* running_ = nullptr;
};

}  // namespace mi::app
