#include "app/agreement_viewer.h"

namespace mi::app {

// The viewer is not built yet; the links do nothing until it is.
void ShowLicenseAgreement(wxWindow*) {}
void ShowServiceLevelAgreement(wxWindow*) {}

}  // namespace mi::app
