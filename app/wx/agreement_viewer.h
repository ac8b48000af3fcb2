#pragma once

#include "app/core/agreement_text.h"

class wxWindow;

namespace mi::app {

// Open the agreement texts in a modal viewer centred over parent.
void ShowLicenseAgreement(wxWindow* parent);
void ShowServiceLevelAgreement(wxWindow* parent);

// The same with the web site given (tests point it at a loopback server).
void ShowAgreement(wxWindow* parent, TAgreement which, const TAgreementSite& site);

}  // namespace mi::app
