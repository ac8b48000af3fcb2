#pragma once

#include <string>

#include "profile/const_interface.h"
#include "profile/constants_base.h"

namespace mi::profile {

// The installer's profile object: five values come from the wizard window
// through IConstInterface, read anew on every access.
class TConstants : public TConstantsBase {
 public:
  // The process-wide object, created on first use.
  static TConstants& GetInstance();

  // Not owned. Reading a forwarded value before this is set is a programming
  // error and throws std::logic_error.
  void SetConstInterface(IConstInterface* constInterface) { FConstInterface = constInterface; }
  IConstInterface* ConstInterface() const { return FConstInterface; }

  std::string DisplayProjectName() const override;
  std::string ShortManagerName() const override;
  std::string ProductCode() const override;
  std::string GoogleAnalyticsTrackID() const override;
  std::string BaseManagerSiteUrl() const override;

  std::string ParentProductCode() const override { return ""; }
  std::string UrlFacebook() const override { return ""; }
  std::string UrlTwitter() const override { return ""; }
  std::string BetaEasyApiKey() const override { return ""; }
  std::string CrowdinProjectApiKey() const override { return ""; }
  std::string CrowdinProjectName() const override { return ""; }
  std::string MutexName() const override { return ""; }

 private:
  const IConstInterface& Source() const;

  IConstInterface* FConstInterface = nullptr;
};

}  // namespace mi::profile
