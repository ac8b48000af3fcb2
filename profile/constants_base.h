#pragma once

#include <string>

namespace mi::profile {

// Where the maker's service answers the product's actions.
inline constexpr char kServiceActionPath[] = "/merquill/action_processor.php";

// Read-only names, service addresses and registry keys shared by the maker's
// products. The product-specific values are left to a derived class.
class TConstantsBase {
 public:
  virtual ~TConstantsBase() = default;

  virtual std::string DisplayProjectName() const;
  virtual std::string InternalProjectName() const;
  virtual std::string RedirectorSubPath() const;
  virtual std::string UrlOrder() const;
  virtual std::string GetUrlAddonOrder(const std::string& aAddonCode) const;
  virtual std::string ShortManagerName() const = 0;
  virtual std::string ProductCode() const = 0;
  virtual std::string ParentProductCode() const;
  virtual std::string UrlFacebook() const = 0;
  virtual std::string UrlTwitter() const = 0;
  virtual std::string BetaEasyApiKey() const = 0;
  virtual std::string CrowdinProjectApiKey() const = 0;
  virtual std::string CrowdinProjectName() const = 0;
  virtual std::string GoogleAnalyticsTrackID() const = 0;
  virtual std::string MutexName() const = 0;
  virtual std::string BaseManagerSiteUrl() const = 0;
  virtual std::string CloudModuleSuffix() const;
  // host[:port] of the maker's action service; a build setting.
  virtual std::string ServiceHost() const;

  static std::string CompanyName() { return "Vantrelle"; }
  std::string ManagerSiteUrl() const;

  // Service actions go to the action service, every other action to the
  // redirector of the web site. An empty code means ProductCode. Nothing is
  // URL-encoded.
  std::string BuildActionUrl(const std::string& action, const std::string& code,
                             const std::string& parentCode) const;

  std::string BannerUrl() const;
  std::string UrlBuyService() const;
  std::string UrlContactUs() const;
  std::string UrlContactSupport() const;
  std::string UrlSupportCenter() const;
  std::string UrlFAQ() const;
  std::string UrlDocuments() const;
  std::string UrlForum() const;
  std::string UrlGetBridge() const;
  std::string UrlGetLastNews() const;
  std::string UrlHowTo() const;
  std::string UrlRssSubscribe() const;
  std::string UrlVoteForFeature() const;
  std::string UrlOrderReportDevelopment() const;
  // The next four keep their "%s" for the caller to format.
  std::string UrlTroubleshooter() const;
  std::string UrlSendErrorReport() const;
  std::string CheckForUpdate() const;
  std::string DownloadUrl() const;
  std::string UrlGetHomePageInfo() const;
  std::string AddonsInfo() const;
  std::string GetUrlFaqTag(const std::string& aTag) const;
  std::string GetUrlFormDoc(const std::string& aTag) const;
  std::string GetUrlAddonPage(const std::string& aAddonCode) const;

  std::string RegistryMainKey() const;
  std::string RegistrySettingsKey() const;
  std::string RegistrySettingsListKey() const;
  std::string RegistryPluginSettings() const;

 private:
  std::string ActionUrl(const std::string& action) const { return BuildActionUrl(action, "", ""); }
};

}  // namespace mi::profile
