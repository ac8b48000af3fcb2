#pragma once

class wxWindow;

namespace mi::app {

// Open the agreement texts in a modal viewer centred over parent.
void ShowLicenseAgreement(wxWindow* parent);
void ShowServiceLevelAgreement(wxWindow* parent);

}  // namespace mi::app
