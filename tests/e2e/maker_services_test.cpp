/*
 * Runs the maker-services program as a child process and checks what it answers over real HTTPS
 * and HTTP. Each test starts a fresh process with a generated setup file, and learns the ports
 * from the line the program prints when ready. A test scripts the service by posting to /control
 * paths on the HTTP port, then sends requests as a client would and compares the replies, the log
 * or the listed hits. The last test uses the installer's own ad downloader as that client.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "built_programs.h"
#include "child_process.h"
#include "mi/build_settings.h"
#include "platform/plain_ui_loop.h"
#include "platform/png_decoder.h"
#include "promo/adds_downloader.h"
#include "support/file_text.h"
#include "support/ui_wait.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class MakerServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    folder_ = fs::temp_directory_path() / ("maker-services-test-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    // The bytes run 0, 7, 14 up to 245, then 1 (36 * 7 = 252, less 251), and repeat after 251
    // bytes. Lost or swapped pieces of a download therefore show up in a plain comparison, and the
    // zero bytes in it would expose a reply cut at a terminator.
    for (int i = 0; i < 300'000; ++i) setup_ += static_cast<char>(i * 7 % 251);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(folder_ / "setup.bin", std::ios::binary) << setup_;
    services_.emplace(std::vector<std::string>{
        mi::test::MakerServicesProgram(), "--https-port", "0", "--http-port", "0",
        "--setup-file", (folder_ / "setup.bin").string()});
    // Port 0 was passed for both listeners, so the numbers to connect to are known only once this
    // line has come.
    auto ready = services_->ReadLine(10s);
    ASSERT_TRUE(ready) << "maker-services did not start";
    ASSERT_EQ(std::sscanf(ready->c_str(), "maker-services ready https=%d http=%d", &httpsPort_, &httpPort_), 2)
        << *ready;
  }
  void TearDown() override {
    services_.reset();
    fs::remove_all(folder_);
  }

  // A new client each time, so a dropped connection does not carry over.
  std::unique_ptr<httplib::SSLClient> Https() {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", httpsPort_);
    // Verification is on, so a server certificate that does not chain to the demo CA makes the
    // request fail instead of passing unnoticed.
    client->set_ca_cert_path((std::string(mi::settings::kDemoPkiDir) + "/tls-ca.pem").c_str());
    client->enable_server_certificate_verification(true);
    return client;
  }
  // Posts the settings as form fields and insists on a 200. A failed ASSERT returns from this
  // helper only; the calling test records the failure and runs on.
  void Control(const std::string& path, const httplib::Params& params) {
    auto res = httplib::Client("127.0.0.1", httpPort_).Post(path, params);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << path << ": " << res->body;
  }
  std::string Log() { return httplib::Client("127.0.0.1", httpPort_).Get("/control/log")->body; }
  httplib::Result Download() { return Https()->Post("/download/merquill-setup.exe", "", "text/plain"); }

  fs::path folder_;
  std::string setup_;
  std::optional<mi::test::TChildProcess> services_;
  int httpsPort_ = 0;
  int httpPort_ = 0;
};

TEST_F(MakerServicesTest, LinkServiceAnswersTheBuiltInOrTheScriptedReply) {
  const std::string address = "https://127.0.0.1:" + std::to_string(httpsPort_) + "/download/merquill-setup.exe";
  struct Case { const char* scripted; const char* query; std::string reply; };
  const Case cases[] = {
      {nullptr, "action=get_mini_download&product_id=255", "success||" + address},
      {nullptr, "action=get_mini_download&product_id=254", "error|Unknown request"},
      {nullptr, "action=get_update&product_id=255", "error|Unknown request"},
      {"error|Service is down", "action=get_mini_download&product_id=255", "error|Service is down"},
      {"", "action=get_mini_download&product_id=255", ""},
  };
  for (const auto& c : cases) {
    // Tests the pointer, not the text. A null case posts nothing and leaves the reply as it
    // stands, so the built-in cases must come before the scripted ones.
    if (c.scripted) {
      auto res = httplib::Client("127.0.0.1", httpPort_).Post("/control/reply", c.scripted, "text/plain");
      ASSERT_TRUE(res && res->status == 200);
    }
    auto res = Https()->Get(std::string("/merquill/action_processor.php?") + c.query);
    ASSERT_TRUE(res) << c.query;
    // Refusals arrive with status 200 too; only the body tells an error from a success.
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, c.reply) << c.query;
  }
}

TEST_F(MakerServicesTest, DownloadServesTheSetupAndFailsAsScripted) {
  auto whole = Download();
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->get_header_value("Content-Length"), std::to_string(setup_.size()));
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 300,000 bytes.
  EXPECT_TRUE(whole->body == setup_);

  // The count is used up by the next two downloads, one failure each.
  Control("/control/download", {{"fail", "2"}, {"mode", "500"}});
  EXPECT_EQ(Download()->status, 500);
  EXPECT_EQ(Download()->status, 500);

  Control("/control/download", {{"fail", "1"}, {"mode", "drop"}});
  auto dropped = Download();
  // A broken connection can reach the client as no result at all or as a short body, so either
  // passes.
  EXPECT_TRUE(!dropped || dropped->body.size() < setup_.size()) << "a dropped download arrived whole";

  // Paced, and back to whole after the scripted failures.
  Control("/control/download", {{"rate", "2000000"}});
  auto paced = Download();
  ASSERT_TRUE(paced);
  EXPECT_EQ(paced->status, 200);
  EXPECT_TRUE(paced->body == setup_);

  // Nothing creates this file. The service has to notice that when asked for it and answer 404.
  Control("/control/download", {{"file", (folder_ / "missing.bin").string()}});
  EXPECT_EQ(Download()->status, 404);
}

TEST_F(MakerServicesTest, AgreementPagesFollowTheirMode) {
  auto page = Https()->Get("/?req=license&id=121");
  ASSERT_TRUE(page);
  // rfind with position 0 matches only at the very start, so a title further down the page does
  // not count.
  EXPECT_EQ(page->body.rfind("License Agreement", 0), 0u);
  EXPECT_NE(page->body.find("<br/> "), std::string::npos);
  EXPECT_EQ(Https()->Get("/?req=license&id=163")->body.rfind("Service Level Agreement", 0), 0u);

  Control("/control/agreements", {{"mode", "blank"}});
  auto blank = Https()->Get("/?req=license&id=121");
  ASSERT_TRUE(blank);
  // An empty body would also pass the whitespace check below, so this line is what requires a
  // blank page to contain something.
  EXPECT_FALSE(blank->body.empty());
  EXPECT_EQ(blank->body.find_first_not_of(" \t\r\n"), std::string::npos);

  Control("/control/agreements", {{"mode", "fail"}});
  EXPECT_EQ(Https()->Get("/?req=license&id=163")->status, 503);

  Control("/control/agreements", {{"mode", "drop"}});
  auto dropped = Https()->Get("/?req=license&id=163");
  EXPECT_TRUE(!dropped || dropped->body.empty());
}

TEST_F(MakerServicesTest, LogRecordsWhatArrivedAndResetForgetsIt) {
  Https()->Get("/merquill/action_processor.php?action=get_mini_download&product_id=255");
  Download();
  httplib::Client("127.0.0.1", httpPort_).Post("/collect?v=1&t=event", "", "text/plain");
  // Sent to show that control requests stay out of the log: the expected text below has no line
  // for it.
  Control("/control/agreements", {{"mode", "ok"}});
  EXPECT_EQ(Log(),
            "GET /merquill/action_processor.php?action=get_mini_download&product_id=255 0\n"
            "POST /download/merquill-setup.exe 0\n"
            "POST /collect?v=1&t=event 0\n");
  Control("/control/reset", {});
  EXPECT_EQ(Log(), "");
}

TEST_F(MakerServicesTest, CollectAcceptsHitsAndListsTheirQueries) {
  httplib::Client http("127.0.0.1", httpPort_);
  // One query holds an escaped space and the other bare parentheses. Both must be listed exactly
  // as sent, neither decoded nor escaped again.
  for (const char* query : {"v=1&el=a%20b", "v=1&el=(c)"}) {
    auto res = http.Post(std::string("/collect?") + query, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
  EXPECT_EQ(http.Get("/control/hits")->body, "v=1&el=a%20b\nv=1&el=(c)\n");
}

// The installer's own ad fetch against the ad server in each of its modes.
TEST_F(MakerServicesTest, AdServerModesAsTheInstallerFetchesThem) {
  mi::platform::TPlainUiLoop loop;
  // The loop has to be set before the downloader starts, and is unset at the end of the ad checks
  // because it lives on this test's stack.
  mi::platform::SetUiLoop(&loop);
  const std::string http = "http://127.0.0.1:" + std::to_string(httpPort_);
  // A banner's pixels as the fetch decodes them.
  auto banner = [](const char* name) {
    return mi::platform::DecodePng(
               mi::test::ReadWholeFile(mi::test::SourceDir() + "/tools/maker-services/banners/" + name))
        ->rgba;
  };
  // What each mode must yield: the number of ads, whether their pictures fail to decode, and
  // whether they carry a view beacon. In jpeg mode all three ads still arrive, only without
  // pictures.
  struct {
    const char* mode;
    std::size_t ads;
    bool jpeg, beacon;
  } cases[] = {
      {"ok", 3, false, true}, {"off", 0, false, false}, {"404", 0, false, false},
      {"jpeg", 3, true, true}, {"nobeacon", 3, false, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.mode);
    Control("/control/ads", {{"mode", tc.mode}});
    mi::promo::TAddsDownloader downloader;
    downloader.DownloadAndCacheAds(http + "/www/delivery/afr.php?zoneid=38", 3);
    // Handles the loop's messages while it waits, for at most 30 seconds, so the results are read
    // only after the fetches have ended.
    ASSERT_TRUE(mi::test::HandleMessagesFor([&] { return downloader.FetchesFinished(); }, std::chrono::seconds(30)))
        << "the ad fetches did not all end";
    ASSERT_EQ(downloader.Adds().size(), tc.ads);
    // A set, because the order of the banners does not matter but repeats do: the same banner
    // served twice would leave two entries where three are expected. In jpeg mode the three empty
    // pictures fall together into one entry.
    std::set<std::vector<std::uint8_t>> pictures;
    for (const auto& add : downloader.Adds()) {
      // A banner that does not decode comes as an ad without a picture.
      pictures.insert(add->Picture() ? add->Picture()->rgba : std::vector<std::uint8_t>{});
      EXPECT_EQ(add->Url().rfind(http + "/www/delivery/ck.php?oaparams=2__bannerid=", 0), 0u) << add->Url();
      // An undecoded address would contain "&amp;oadest=", where a semicolon and not an ampersand
      // stands before the name, so this search would miss it.
      EXPECT_NE(add->Url().find("&oadest="), std::string::npos) << "character references read: " << add->Url();
      EXPECT_EQ(add->ViewDummyImgUrl().empty(), !tc.beacon);
      if (tc.beacon) {
        EXPECT_EQ(add->ViewDummyImgUrl().find("amp;"), std::string::npos);
      }
    }
    if (tc.ads == 0) continue;
    if (tc.jpeg) {
      EXPECT_EQ(pictures, std::set<std::vector<std::uint8_t>>{{}});
    } else {
      EXPECT_EQ(pictures, (std::set<std::vector<std::uint8_t>>{banner("banner_1.png"), banner("banner_2.png"),
                                                                banner("banner_3.png")}))
          << "the banners take turns";
    }
  }
  mi::platform::SetUiLoop(nullptr);

  httplib::Client client("127.0.0.1", httpPort_);
  // Two beacon requests, which the status text at /control/ads must then report as a count of 2.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(client.Get("/www/delivery/lg.php?bannerid=1&zoneid=38")->status, 200);
  EXPECT_NE(client.Get("/control/ads")->body.find(" beacons=2"), std::string::npos);
  // Posted directly, since Control accepts nothing but a 200 and an unknown mode must be refused.
  EXPECT_EQ(client.Post("/control/ads", httplib::Params{{"mode", "loud"}})->status, 400);
}

}  // namespace
