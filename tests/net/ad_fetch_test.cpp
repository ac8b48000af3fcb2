// The ad fetch against a real ad server on loopback.
#include <cstdlib>
#include <ctime>
#include <vector>

#include "net/ad_server.h"
#include "net/worker_fixture.h"
#include "promo/add_download_thread.h"
#include "promo/adds_downloader.h"
#include "promo/beacon_sender.h"
#include "support/bounded_wait.h"
#include "support/ui_wait.h"

namespace mi::test {
namespace {

using namespace std::chrono_literals;
using mi::promo::TAddsDownloader;

class AdFetchTest : public WorkerTest {
 protected:
  // Starts count fetches and handles messages until every one has ended.
  void FetchAll(TAddsDownloader& downloader, int count, const std::string& url) {
    downloader.DownloadAndCacheAds(url, count);
    ASSERT_TRUE(HandleMessagesFor([&] { return downloader.FetchesFinished(); }, std::chrono::seconds(30)))
        << "the ad fetches did not all end";
  }

  TAdServer ads_;
};

// Whether the ad carries the decoded banner /banner?n=N: one colour, opaque.
bool ShowsBanner(const mi::promo::TAdd& add, int n) {
  const auto& picture = add.Picture();
  if (!picture || picture->width != 500 || picture->height != 175) return false;
  const std::uint32_t rgb = BannerColour(n);
  for (size_t i = 0; i < picture->rgba.size(); i += 4) {
    const std::uint32_t pixel = (picture->rgba[i] << 16) | (picture->rgba[i + 1] << 8) | picture->rgba[i + 2];
    if (pixel != rgb || picture->rgba[i + 3] != 0xff) return false;
  }
  return true;
}

TEST_F(AdFetchTest, TenFetchesOfOneBannerGiveTenEqualAdsWithTheSameTime) {
  ads_.SetZonePage(
      "<a href='http://click.test/ck.php?a=1&amp;b=2'><img src='{base}/banner?n=3&amp;x=1'></a>"
      "<img src='{base}/beacon?bannerid=3&amp;zoneid=38&#38;cb=9'>");
  // Just after a second has begun, so that all ten usually start within it.
  const auto now = std::chrono::system_clock::now();
  std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) + 20ms);
  const std::int64_t before = mi::promo::LocalClockSeconds();
  TAddsDownloader downloader;
  FetchAll(downloader, 10, ads_.ZoneUrl());
  const std::int64_t after = mi::promo::LocalClockSeconds();

  ASSERT_EQ(downloader.Adds().size(), 10u);
  for (const auto& add : downloader.Adds()) {
    EXPECT_TRUE(ShowsBanner(*add, 3));
    // Character references read as a browser reads them, in every address.
    EXPECT_EQ(add->Url(), "http://click.test/ck.php?a=1&b=2");
    EXPECT_EQ(add->ViewDummyImgUrl(), ads_.Url("/beacon?bannerid=3&zoneid=38&cb=9"));
  }
  const auto queries = ads_.ZoneQueries();
  ASSERT_EQ(queries.size(), 10u);
  // One time in both parameters, read as each fetch starts; a loaded
  // machine may start the ten across a second's end, and only then do they
  // differ.
  const std::string t = queries[0].find("cb")->second;
  for (const auto& query : queries) {
    EXPECT_EQ(query.find("zoneid")->second, "38");
    EXPECT_EQ(query.find("n")->second, query.find("cb")->second);
    const std::int64_t sent = std::stoll(query.find("cb")->second);
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, after);
    if (before == after) {
      EXPECT_EQ(query.find("cb")->second, t);
    }
  }
}

TEST_F(AdFetchTest, TheTimeIsTheLocalClockReadWithoutItsZone) {
  const char* saved = std::getenv("TZ");
  const std::string savedTz = saved ? saved : "";
  setenv("TZ", "XST-05:30", 1);  // 5 h 30 min east of UTC
  tzset();
  const long long before = std::time(nullptr);
  TAddsDownloader downloader;
  FetchAll(downloader, 1, ads_.ZoneUrl());
  const long long after = std::time(nullptr);
  saved ? setenv("TZ", savedTz.c_str(), 1) : unsetenv("TZ");
  tzset();

  ASSERT_EQ(ads_.ZoneQueries().size(), 1u);
  const long long t = std::stoll(ads_.ZoneQueries()[0].find("cb")->second);
  EXPECT_GE(t, before + 19800);
  EXPECT_LE(t, after + 19800);
}

TEST_F(AdFetchTest, RepliesThatYieldNoAd) {
  const std::string bigPage = "<a href='x'><img src='{base}/banner?n=1'>" + std::string(300 * 1024, ' ');
  struct {
    const char* name;
    std::string page;
  } cases[] = {
      {"empty zone reply", ""},
      {"banner answers 404", "<a href='x'><img src='{base}/missing'>"},
      {"banner is empty", "<a href='x'><img src='{base}/empty'>"},
      {"no banner in the page", "<a href='http://click.test/'>text only</a>"},
      {"banner over its size cap", "<a href='x'><img src='{base}/bytes?size=3000000'>"},
      {"zone reply over its size cap", bigPage},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ads_.SetZonePage(tc.page);
    TAddsDownloader downloader;
    FetchAll(downloader, 1, ads_.ZoneUrl());
    EXPECT_TRUE(downloader.Adds().empty());
  }
  TAddsDownloader downloader;
  FetchAll(downloader, 1, ClosedUrl() + "www/delivery/afr.php?zoneid=38");
  EXPECT_TRUE(downloader.Adds().empty()) << "no ad server";
}

// A missing marker gives no address, rather than a piece of the page from
// the marker's length on.
TEST_F(AdFetchTest, AnAddressWhoseMarkerIsMissingIsEmpty) {
  struct {
    const char* name;
    std::string page, url, beacon;
  } cases[] = {
      {"no second picture", "<a href='http://click.test/'><img src='{base}/banner?n=1' width='500' alt=''></a>",
       "http://click.test/", ""},
      {"no link", "<div class='ad'><img src='{base}/banner?n=1' width='500'><img src='{base}/beacon'></div>", "",
       ads_.Url("/beacon")},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ads_.SetZonePage(tc.page);
    TAddsDownloader downloader;
    FetchAll(downloader, 1, ads_.ZoneUrl());
    ASSERT_EQ(downloader.Adds().size(), 1u);
    EXPECT_EQ(downloader.Adds()[0]->Url(), tc.url);
    EXPECT_EQ(downloader.Adds()[0]->ViewDummyImgUrl(), tc.beacon);
    EXPECT_TRUE(ShowsBanner(*downloader.Adds()[0], 1));
  }
}

// The fetch thread hands over the banner decoded, or an ad without a picture
// when it is no PNG within the banner limits; the rotation only draws it.
TEST_F(AdFetchTest, TheAdCarriesItsBannerDecoded) {
  struct {
    const char* banner;
    bool decoded;
  } cases[] = {{"banner?n=2", true}, {"jpeg-banner", false}, {"wide-banner", false}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.banner);
    ads_.SetZonePage(std::string("<a href='x'><img src='{base}/") + tc.banner + "'>");
    TAddsDownloader downloader;
    FetchAll(downloader, 1, ads_.ZoneUrl());
    ASSERT_EQ(downloader.Adds().size(), 1u);
    EXPECT_EQ(downloader.Adds()[0]->Picture().has_value(), tc.decoded);
    EXPECT_EQ(ShowsBanner(*downloader.Adds()[0], 2), tc.decoded);
  }
}

TEST_F(AdFetchTest, TheCursorHandsOutAdsInTurnUntilReset) {
  TAddsDownloader downloader;
  FetchAll(downloader, 2, ads_.ZoneUrl());
  ASSERT_EQ(downloader.Adds().size(), 2u);
  mi::promo::TAdd* add = nullptr;
  ASSERT_TRUE(downloader.GetNextAdd(add));
  EXPECT_EQ(add, downloader.Adds()[0].get());
  ASSERT_TRUE(downloader.GetNextAdd(add));
  EXPECT_EQ(add, downloader.Adds()[1].get());
  EXPECT_FALSE(downloader.GetNextAdd(add));
  EXPECT_EQ(add, downloader.Adds()[1].get()) << "left untouched past the end";
  downloader.ClearAdds();
  EXPECT_EQ(downloader.CurrentAddId(), 2) << "clearing leaves the cursor";
  downloader.Reset();
  EXPECT_FALSE(downloader.GetNextAdd(add));
}

// The end notice comes once, after the last handover, with every ad in;
// fetches stopped before their end never give it.
TEST_F(AdFetchTest, TheEndNoticeFollowsTheLastHandoverOnly) {
  ads_.SetZonePage("<a href='x'><img src='{base}/banner?n=1'></a>");
  TAddsDownloader downloader;
  std::vector<std::size_t> adsAtNotice;
  downloader.DownloadAndCacheAds(ads_.ZoneUrl(), 3,
                                 [&] { adsAtNotice.push_back(downloader.Adds().size()); });
  ASSERT_TRUE(HandleMessagesFor([&] { return downloader.FetchesFinished(); }, 30s));
  EXPECT_EQ(adsAtNotice, (std::vector<std::size_t>{3}));

  bool stoppedNoticed = false;
  downloader.DownloadAndCacheAds(ads_.Url("/stall?zoneid=38"), 1, [&] { stoppedNoticed = true; });
  ASSERT_TRUE(WaitUntil([&] { return ads_.StalledRequests() > 0; }, 10s))
      << "the request never reached the stall";
  downloader.StopFetches();
  EXPECT_FALSE(stoppedNoticed);
}

// The stalled reply is released only when the server goes, after the
// downloader: without the abort its destruction would never return.
TEST_F(AdFetchTest, DestructionAbortsAStalledFetch) {
  auto downloader = std::make_unique<TAddsDownloader>();
  downloader->DownloadAndCacheAds(ads_.Url("/stall?zoneid=38"), 1);
  ASSERT_TRUE(WaitUntil([&] { return ads_.StalledRequests() > 0; }, 10s)) << "the request never reached the stall";
  downloader.reset();
}

// A zone page or banner that never comes ends at its deadline, with no ad,
// while the server still holds the request.
TEST_F(AdFetchTest, AStalledReplyEndsAtItsDeadline) {
  // Long enough for each request to reach the server under the thread
  // checker on a busy machine (300 ms once ended one before it arrived).
  mi::promo::TAdFetchLimits limits;
  limits.zone.deadline = 1500ms;
  limits.banner.deadline = 1500ms;
  for (const std::string& url : {ads_.Url("/stall?zoneid=38"), ads_.ZoneUrl()}) {
    ads_.SetZonePage("<a href='x'><img src='{base}/stall'>");
    TAddsDownloader downloader(limits);
    FetchAll(downloader, 1, url);
    EXPECT_TRUE(downloader.Adds().empty()) << url;
  }
  EXPECT_EQ(ads_.StalledRequests(), 2);
}

// Beacons wait behind a stalled one, but only so many: the rest are dropped.
TEST_F(AdFetchTest, BeaconsQueueBehindAStalledOneUpToALimit) {
  mi::promo::TBeaconSender beacons;
  beacons.Request(ads_.Url("/stall"));
  ASSERT_TRUE(WaitUntil([&] { return ads_.StalledRequests() > 0; }, 10s)) << "the request never reached the stall";
  for (int i = 0; i < 20; ++i) beacons.Request(ads_.Url("/beacon?i=" + std::to_string(i)));
  ads_.ReleaseStalls();
  // One after another, each on a new connection: slow under the thread checker on a busy machine.
  ASSERT_TRUE(WaitUntil([&] { return ads_.BeaconCount() >= int(mi::promo::TBeaconSender::kMaxQueued); }, 60s))
      << "queued beacons that arrived: " << ads_.BeaconCount();
  beacons.Request(ads_.Url("/beacon?i=last"));
  ASSERT_TRUE(WaitUntil([&] { return ads_.BeaconTargets().back() == "/beacon?i=last"; }, 30s))
      << "the last beacon never arrived";
  EXPECT_EQ(ads_.BeaconCount(), int(mi::promo::TBeaconSender::kMaxQueued) + 1);
  EXPECT_EQ(ads_.BeaconTargets()[0], "/beacon?i=0");
}

// As with the fetch: the stall is released only after the sender has gone.
TEST_F(AdFetchTest, DestroyingTheBeaconSenderAbortsAStalledBeacon) {
  auto beacons = std::make_unique<mi::promo::TBeaconSender>();
  beacons->Request(ads_.Url("/stall"));
  ASSERT_TRUE(WaitUntil([&] { return ads_.StalledRequests() > 0; }, 10s)) << "the request never reached the stall";
  beacons.reset();
}

}  // namespace
}  // namespace mi::test
