#include "app/base_main_form.h"

namespace mi::app {

void TfmBaseMainForm::btDownloadClick() {
  if (!ValidateAgreements()) return;
  bool failed = false;
  std::string reply;
  RequestDownloadLink(failed, reply);
}

void TfmBaseMainForm::RequestDownloadLink(bool& failed, std::string& reply) {
  // The download-link request is not built yet.
}

}  // namespace mi::app
