#pragma once

namespace mi::app {

// The wizard window's classes and its controls' ids (their WM_COMMAND).
inline constexpr wchar_t kWizardClass[] = L"MiWizardWindow";
inline constexpr wchar_t kPageClass[] = L"MiWizardPage";
// Set on a label that acts as a link.
inline constexpr wchar_t kLinkProperty[] = L"MiLink";
// On an agreement label: the check box whose focus mark it draws, and the
// label's own window procedure, which it wraps.
inline constexpr wchar_t kMarkedBoxProperty[] = L"MiMarkedBox";
inline constexpr wchar_t kLabelProcedureProperty[] = L"MiLabelProcedure";

enum : int {
  kIdLicenseBox = 100,
  kIdServiceLevelBox,
  kIdProceed,
  kIdLicenseLink,
  kIdServiceLevelLink,
  kIdProgressCancel,
  kIdMarqueeCancel,
  kIdInstallUpdate,
  kIdCancelUpdate,
  kIdReleaseNotes,
};

}  // namespace mi::app
