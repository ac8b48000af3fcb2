#include "app/base_main_form.h"

namespace mi::app {

void TfmBaseMainForm::RunInstallSequence(const std::string& address, bool hookCancelButtons) {
  // The install sequence is not built yet.
}

void TfmBaseMainForm::OnTransferProgress(mi::net::TProgressSender& sender, std::int32_t totalSize,
                                         std::int32_t readed) {
  // Progress display is not built yet.
}

void TfmBaseMainForm::btUpdateUpdateBottomClick() {
  // The update-mode install is not built yet.
}

void TfmBaseMainForm::StopRunningDownload() {
  // There is no downloader yet, so nothing can be running.
}

}  // namespace mi::app
