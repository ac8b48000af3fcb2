#pragma once

#include "app/core/agreement_text.h"
#include "platform/win32/windows_api.h"

namespace mi::app {

// The agreement texts in a modal viewer centred over owner: a resizable
// window of the wizard's agreement size (scaled for the owner's DPI) with the
// text read-only and word-wrapped above the OK button. OK, Enter, Escape and
// the close box close it. UI thread only.
void ShowLicenseAgreement(HWND owner);
void ShowServiceLevelAgreement(HWND owner);

// The same with the web site given (tests point it at a loopback server).
void ShowAgreement(HWND owner, TAgreement which, const TAgreementSite& site);

}  // namespace mi::app
