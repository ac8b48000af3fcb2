/*
 * Hands a fake set of product values to a constants object and compares the names, web addresses
 * and registry keys it builds with the full expected text. The values enter through
 * SetConstInterface, which has to come before the first read: the last test reads without it and
 * expects an exception. Two expected prefixes, one for the redirector and one for the service, are
 * shared by the address tests, so those tests mainly show which base an action gets and how the
 * query goes on after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "mi/build_settings.h"
#include "profile/constants.h"

namespace {

using mi::profile::IConstInterface;
using mi::profile::TConstants;

struct TFakeWindowValues : IConstInterface {
  std::string ReadTrackID() const override { return "UA-11112222-3"; }
  std::string ReadBaseSiteUrl() const override { return "site.test"; }
  std::string ReadShortName() const override { return "Cartora mini-installer"; }
  std::string ReadDisplayName() const override { return "Vantrelle Cartora mini-installer"; }
  std::string ReadProductCode() const override { return "cartora_merquill"; }
};

// A product with a redirector below a sub-path, made by deriving.
class TSubPathConstants : public TConstants {
 public:
  std::string RedirectorSubPath() const override { return "/sub"; }
};

// Both prefixes stop right after "product_code=", so an expected address continues with a code and
// then "&action=". This one follows the site of the fake values, while kService takes its host
// from the build settings and does not change with them.
const std::string kRedirector = "http://site.test/qx_redirector.php?product_code=";
const std::string kService =
    std::string("https://") + mi::settings::kServiceHost + "/merquill/action_processor.php?product_code=";

struct TUrlCase {
  const char* name;
  // Wraps the getter in a call, so that getters with and without an argument fit in one table.
  std::function<std::string(const TConstants&)> read;
  std::string expected;
};

TEST(Profile, AddressPropertiesFollowTheBuilder) {
  TFakeWindowValues values;
  TConstants constants;
  constants.SetConstInterface(&values);
  const std::string c = "cartora_merquill";
  // The "%s" marks are expected unfilled, and arguments such as "t%1" and "x y" come back exactly
  // as given, without percent-encoding. In the two add-on addresses the argument takes the
  // product_code place and the product's own code moves to parent_product_code.
  const TUrlCase cases[] = {
      {"UrlFAQ", [](auto& k) { return k.UrlFAQ(); }, kRedirector + c + "&action=get_faq"},
      {"BannerUrl", [](auto& k) { return k.BannerUrl(); }, kRedirector + c + "&action=get_ads"},
      {"UrlOrder", [](auto& k) { return k.UrlOrder(); }, kRedirector + c + "&action=get_order_page"},
      {"UrlVoteForFeature", [](auto& k) { return k.UrlVoteForFeature(); },
       kRedirector + c + "&action=send_feature"},
      {"UrlTroubleshooter", [](auto& k) { return k.UrlTroubleshooter(); },
       kRedirector + c + "&action=get_troubleshooter&page=%s"},
      {"UrlSendErrorReport", [](auto& k) { return k.UrlSendErrorReport(); },
       kService + c + "&action=send_error_report&hash=%s"},
      {"CheckForUpdate", [](auto& k) { return k.CheckForUpdate(); },
       kService + c + "&action=check_new_version&version=%s"},
      {"DownloadUrl", [](auto& k) { return k.DownloadUrl(); }, kService + c + "&action=get_update&version=%s"},
      {"UrlGetHomePageInfo", [](auto& k) { return k.UrlGetHomePageInfo(); },
       kService + c + "&action=get_home_page"},
      {"AddonsInfo", [](auto& k) { return k.AddonsInfo(); }, kService + c + "&action=get_addons_info"},
      {"GetUrlFaqTag", [](auto& k) { return k.GetUrlFaqTag("t%1"); },
       kRedirector + c + "&action=get_faq_tag&tag=t%1"},
      // ParentProductCode is empty here, so no parent part.
      {"GetUrlFormDoc", [](auto& k) { return k.GetUrlFormDoc("t"); },
       kRedirector + c + "&action=get_help_tag&tag=t"},
      {"GetUrlAddonPage", [](auto& k) { return k.GetUrlAddonPage("x"); },
       kRedirector + "x&action=get_addon_page&parent_product_code=" + c},
      {"GetUrlAddonOrder", [](auto& k) { return k.GetUrlAddonOrder("x y"); },
       kRedirector + "x y&action=get_addon_order&parent_product_code=" + c},
  };
  for (const auto& tc : cases) EXPECT_EQ(tc.read(constants), tc.expected) << tc.name;
}

// Case matters in the action name: "get_logs" goes to the service, but "Get_Logs" falls to the
// redirector, as does a name that is not known.
TEST(Profile, BuildActionUrlChoosesTheBaseByExactActionName) {
  TFakeWindowValues values;
  TConstants constants;
  constants.SetConstInterface(&values);
  struct {
    const char* action;
    // An empty code stands for the product's own, cartora_merquill; "other" replaces it.
    const char* code;
    // Empty leaves the parent part out altogether; otherwise the text is appended as it is, so
    // "p&q" keeps its ampersand.
    const char* parent;
    std::string expected;
  } cases[] = {
      {"get_logs", "", "", kService + "cartora_merquill&action=get_logs"},
      {"Get_Logs", "", "", kRedirector + "cartora_merquill&action=Get_Logs"},
      {"CHECK_NEW_VERSION", "", "", kRedirector + "cartora_merquill&action=CHECK_NEW_VERSION"},
      {"get_update", "other", "p", kService + "other&action=get_update&parent_product_code=p"},
      {"anything", "", "p&q", kRedirector + "cartora_merquill&action=anything&parent_product_code=p&q"},
      {"", "", "", kRedirector + "cartora_merquill&action="},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(constants.BuildActionUrl(tc.action, tc.code, tc.parent), tc.expected) << tc.action;
  }
}

TEST(Profile, RedirectorSubPathGoesBetweenSiteAndScript) {
  TFakeWindowValues values;
  TSubPathConstants constants;
  constants.SetConstInterface(&values);
  EXPECT_EQ(constants.UrlFAQ(),
            "http://site.test/sub/qx_redirector.php?product_code=cartora_merquill&action=get_faq");
  // Service addresses have no sub-path, so the override must leave this one as it was.
  EXPECT_EQ(constants.AddonsInfo(), kService + "cartora_merquill&action=get_addons_info");
}

TEST(Profile, NamesAndRegistryKeys) {
  TFakeWindowValues values;
  TConstants constants;
  constants.SetConstInterface(&values);
  EXPECT_EQ(constants.DisplayProjectName(), "Vantrelle Cartora mini-installer");
  EXPECT_EQ(constants.InternalProjectName(), "Vantrelle Cartora mini-installer");
  EXPECT_EQ(constants.GoogleAnalyticsTrackID(), "UA-11112222-3");
  EXPECT_EQ(constants.ManagerSiteUrl(), "http://site.test");
  EXPECT_EQ(constants.RegistryMainKey(), "\\Software\\Vantrelle Cartora mini-installer");
  EXPECT_EQ(constants.RegistrySettingsKey(), "\\Software\\Vantrelle Cartora mini-installer\\Settings");
  EXPECT_EQ(constants.RegistrySettingsListKey(),
            "\\Software\\Vantrelle Cartora mini-installer\\SettingsList");
  EXPECT_EQ(constants.RegistryPluginSettings(), "\\Software\\Vantrelle Cartora mini-installer\\Plugins");
  // These are the defaults of the base class, which a product may leave empty. The braced list
  // keeps the returned strings alive for the whole loop.
  for (const std::string& empty : {constants.ParentProductCode(), constants.UrlFacebook(),
                                   constants.MutexName(), constants.CloudModuleSuffix(),
                                   constants.RedirectorSubPath()}) {
    EXPECT_EQ(empty, "");
  }
}

TEST(Profile, ForwardedValuesAreReadOnEveryAccess) {
  struct TChangingValues : TFakeWindowValues {
    std::string code = "first";
    std::string ReadProductCode() const override { return code; }
  } values;
  TConstants constants;
  constants.SetConstInterface(&values);
  EXPECT_EQ(constants.ProductCode(), "first");
  // Changed without a second SetConstInterface call: the constants must go on reading this very
  // object, which therefore has to outlive its use there, and must not keep the first answer.
  values.code = "second";
  EXPECT_EQ(constants.ProductCode(), "second");
}

TEST(Profile, ReadingBeforeTheWindowHandsInValuesIsAnError) {
  TConstants constants;
  EXPECT_THROW(constants.ProductCode(), std::logic_error);
  // Compares addresses, not contents: both calls must give one and the same object.
  EXPECT_EQ(&TConstants::GetInstance(), &TConstants::GetInstance());
}

}  // namespace
