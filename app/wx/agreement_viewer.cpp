/*
 * Opens agreement texts on screen: the two fixed entry points add the maker's site, and
 * ShowAgreement passes ShowAgreementText a callback that puts the caption and text it receives
 * into a modal viewer.
 */
#include "app/wx/agreement_viewer.h"

#include "app/wx/agreement_form.h"

namespace mi::app {

void ShowAgreement(wxWindow* parent, TAgreement which, const TAgreementSite& site) {
  ShowAgreementText(which, site, [parent](const std::string& caption, const std::string& text) {
    TAgreementForm::ShowAgreement(parent, caption, text);
  });
}

void ShowLicenseAgreement(wxWindow* parent) {
  ShowAgreement(parent, TAgreement::License, MakerAgreementSite());
}

void ShowServiceLevelAgreement(wxWindow* parent) {
  ShowAgreement(parent, TAgreement::ServiceLevel, MakerAgreementSite());
}

}  // namespace mi::app
