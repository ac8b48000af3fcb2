/*
 * Builds the products' names, service addresses and registry keys from a few virtual values that a
 * derived class supplies. Almost every address goes through BuildActionUrl, which picks the host
 * from the action's name and appends the query; the registry keys all grow from
 * InternalProjectName. Nothing is cached, so each call reflects what the virtual methods return at
 * that moment.
 */
#include "profile/constants_base.h"

#include <array>
#include <string_view>

#include "mi/build_settings.h"

namespace mi::profile {

namespace {

// Membership here decides the host and the scheme: adding or removing a name moves that action
// between the https service and the http web site.
constexpr std::array<std::string_view, 6> kServiceActions = {
    "check_new_version", "get_update", "get_addons_info",
    "get_logs", "send_error_report", "get_home_page"};

bool IsServiceAction(const std::string& action) {
  for (std::string_view a : kServiceActions) {
    if (a == action) return true;  // exact: letter case matters
  }
  return false;
}

}  // namespace

std::string TConstantsBase::DisplayProjectName() const { return InternalProjectName(); }
// The registry keys are built on this name, so a different ShortManagerName also means different
// keys and settings stored under the old ones are no longer found.
std::string TConstantsBase::InternalProjectName() const {
  return CompanyName() + " " + ShortManagerName();
}
std::string TConstantsBase::RedirectorSubPath() const { return ""; }
std::string TConstantsBase::UrlOrder() const { return ActionUrl("get_order_page"); }
// The add-on is the product asked about and this product its parent; an empty add-on code falls
// back to ProductCode.
std::string TConstantsBase::GetUrlAddonOrder(const std::string& aAddonCode) const {
  return BuildActionUrl("get_addon_order", aAddonCode, ProductCode());
}
std::string TConstantsBase::ParentProductCode() const { return ""; }
std::string TConstantsBase::CloudModuleSuffix() const { return ""; }
std::string TConstantsBase::ServiceHost() const { return settings::kServiceHost; }

std::string TConstantsBase::ManagerSiteUrl() const { return "http://" + BaseManagerSiteUrl(); }

// With ProductCode "p1", the action "get_faq" and both codes empty, the address ends in
// "/qx_redirector.php?product_code=p1&action=get_faq"; a parent code "p0" would add
// "&parent_product_code=p0". Callers append further parameters with "&", which works because the
// query has already been opened here.
std::string TConstantsBase::BuildActionUrl(const std::string& action, const std::string& code,
                                           const std::string& parentCode) const {
  std::string url = IsServiceAction(action)
      ? "https://" + ServiceHost() + kServiceActionPath + "?product_code="
      : ManagerSiteUrl() + RedirectorSubPath() + "/qx_redirector.php?product_code=";
  url += code.empty() ? ProductCode() : code;
  url += "&action=" + action;
  if (!parentCode.empty()) url += "&parent_product_code=" + parentCode;
  return url;
}

std::string TConstantsBase::BannerUrl() const { return ActionUrl("get_ads"); }
std::string TConstantsBase::UrlBuyService() const { return ActionUrl("get_buy_service"); }
std::string TConstantsBase::UrlContactUs() const { return ActionUrl("get_contact_us"); }
std::string TConstantsBase::UrlContactSupport() const { return ActionUrl("get_contact_support"); }
std::string TConstantsBase::UrlSupportCenter() const { return ActionUrl("get_support_center"); }
std::string TConstantsBase::UrlFAQ() const { return ActionUrl("get_faq"); }
std::string TConstantsBase::UrlDocuments() const { return ActionUrl("get_help"); }
std::string TConstantsBase::UrlForum() const { return ActionUrl("get_forum"); }
std::string TConstantsBase::UrlGetBridge() const { return ActionUrl("get_bridge"); }
std::string TConstantsBase::UrlGetLastNews() const { return ActionUrl("get_last_news"); }
std::string TConstantsBase::UrlHowTo() const { return ActionUrl("get_how_to"); }
std::string TConstantsBase::UrlRssSubscribe() const { return ActionUrl("get_rss_subscribe"); }
std::string TConstantsBase::UrlVoteForFeature() const { return ActionUrl("send_feature"); }
std::string TConstantsBase::UrlOrderReportDevelopment() const { return ActionUrl("order_report"); }
// The "%s" stays in the result, so the caller must treat it as a format string; a percent sign in
// any of the values joined in would be read as part of that format too.
std::string TConstantsBase::UrlTroubleshooter() const {
  return ActionUrl("get_troubleshooter") + "&page=%s";
}
std::string TConstantsBase::UrlSendErrorReport() const {
  return ActionUrl("send_error_report") + "&hash=%s";
}
std::string TConstantsBase::CheckForUpdate() const {
  return ActionUrl("check_new_version") + "&version=%s";
}
std::string TConstantsBase::DownloadUrl() const { return ActionUrl("get_update") + "&version=%s"; }
std::string TConstantsBase::UrlGetHomePageInfo() const { return ActionUrl("get_home_page"); }
std::string TConstantsBase::AddonsInfo() const { return ActionUrl("get_addons_info"); }
std::string TConstantsBase::GetUrlFaqTag(const std::string& aTag) const {
  return ActionUrl("get_faq_tag") + "&tag=" + aTag;
}
// Passes the parent code along, unlike the plain help address; while ParentProductCode is empty
// the parameter is left out.
std::string TConstantsBase::GetUrlFormDoc(const std::string& aTag) const {
  return BuildActionUrl("get_help_tag", ProductCode(), ParentProductCode()) + "&tag=" + aTag;
}
std::string TConstantsBase::GetUrlAddonPage(const std::string& aAddonCode) const {
  return BuildActionUrl("get_addon_page", aAddonCode, ProductCode());
}

std::string TConstantsBase::RegistryMainKey() const { return "\\Software\\" + InternalProjectName(); }
std::string TConstantsBase::RegistrySettingsKey() const { return RegistryMainKey() + "\\Settings"; }
std::string TConstantsBase::RegistrySettingsListKey() const {
  return RegistryMainKey() + "\\SettingsList";
}
std::string TConstantsBase::RegistryPluginSettings() const { return RegistryMainKey() + "\\Plugins"; }

}  // namespace mi::profile
