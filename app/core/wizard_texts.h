#pragma once

#include <string>
#include <vector>

namespace mi::app {

// What the wizard says and decides the same way in every view of it.

inline constexpr char kWarningCaption[] = "Warning";
inline constexpr char kConfirmCaption[] = "Confirm";
inline constexpr char kInformationCaption[] = "Information";
inline constexpr char kExitQuestion[] = "Are you sure you want to exit setup?";
inline constexpr char kCancelQuestion[] = "Are you sure you want to cancel progress and exit setup?";
// A hint goes by itself after this long.
inline constexpr int kHintHideMs = 5000;

// The window's title: "<product> Installation", or "Update - <product>".
std::string ApplicationTitle(const std::string& productFullName, bool updateMode);
// The update page's headline, the version from the command line.
std::string UpdateHeadline(const std::string& productFullName, const std::string& versionParam);
// Where "Click here to see what's new" leads.
std::string ReleaseNotesAddress(const std::string& productSiteUrl, const std::string& setupProductCode);

// Where the agreements' check stops: the first box left unticked and the
// hint shown at it.
enum class TAgreementBox { kNone, kLicense, kServiceLevel };
struct TAgreementStop {
  TAgreementBox box = TAgreementBox::kNone;
  const char* hint = "";
};
TAgreementStop FirstUnacceptedAgreement(bool licenseTicked, bool serviceLevelTicked);

// What a confirmed or declined cancel on the gauge's page leads to: an
// update closes the window (the application keeps running), an install
// stops its step and goes back to the start pages.
enum class TProgressCancel { kNothing, kCloseWindow, kStopStep };
TProgressCancel ProgressCancelOutcome(bool confirmed, bool updateMode);

// The update command line: /update <address> <version> <window id>.
struct TUpdateRequest {
  std::string address;
  std::string version;
  unsigned long windowId = 0;  // 0: none, or not a window id
};
TUpdateRequest UpdateRequestFrom(const std::vector<std::string>& params);

}  // namespace mi::app
