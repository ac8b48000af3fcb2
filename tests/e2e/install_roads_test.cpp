// The built installer against maker-services, demo-setup and demo-app under
// the test display, driven through the X server as a person would.
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "built_programs.h"
#include "child_process.h"
#include "services_log.h"
#include "shown_window.h"
#include "support/bounded_wait.h"
#include "support/file_text.h"
#include "analytics/client_id.h"
#include "analytics/hardware_id.h"
#include "analytics/hit_builder.h"
#include "analytics/md5_hex.h"
#include "mi/build_settings.h"
#include "net/loopback_proxy.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using mi::test::CollectQueries;
using mi::test::Count;
using mi::test::DemoSetupProgram;
using mi::test::EventQuery;
using mi::test::InstallerProgram;
using mi::test::MakerServicesProgram;
using mi::test::ReadWholeFile;
using mi::test::ServicesHttpPort;
using mi::test::TChildProcess;

constexpr const char* kNormalTitle = "Merquill for Cartora Installation";
constexpr const char* kUpdateTitle = "Update - Merquill for Cartora";

// Client-area points of the wizard's controls (the pages' fixed geometry).
struct TPoint {
  int x, y;
};
constexpr TPoint kLicenseBox{60, 145 + 104};
constexpr TPoint kServiceLevelBox{60, 145 + 124};
constexpr TPoint kProceed{270, 145 + 175};
constexpr TPoint kDownloadCancel{454, 185 + 72};
constexpr TPoint kUpdateInstall{270, 138 + 14};
constexpr TPoint kLicenseLink{150, 145 + 100};


template <class Pred>
bool Eventually(Pred done, std::chrono::milliseconds timeout = 30s) {
  return mi::test::WaitUntil(done, timeout, 50ms);
}

// Runs a tool to its end and returns its first output line.
std::optional<std::string> RunTool(std::vector<std::string> argv, std::chrono::milliseconds timeout = 20s) {
  TChildProcess tool(argv);
  auto line = tool.ReadLine(timeout);
  tool.Wait(timeout);
  return line;
}

class InstallRoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under scripts/xvfb.sh)";
    home_ = fs::temp_directory_path() / ("install-roads-" + std::to_string(getpid()));
    fs::remove_all(home_);
    // A temporary folder with a space and a quotation mark: the setup's path
    // must reach it whole, never through a command-line text.
    tmp_ = home_ / "tmp \"dir";
    fs::create_directories(tmp_);
    // On the ports the installer's build settings name.
    services_.emplace(std::vector<std::string>{MakerServicesProgram()});
    auto ready = services_->ReadLine(10s);
    ASSERT_TRUE(ready && ready->rfind("maker-services ready", 0) == 0) << "maker-services did not start";
  }

  void TearDown() override {
    installer_.reset();
    // The applications the roads started run in sessions of their own.
    for (const std::string& line : Lines(DataFolder() / "demo-app.log")) {
      int pid = 0;
      if (std::sscanf(line.c_str(), "%*s %*s pid=%d started", &pid) == 1 && pid > 0) ::kill(pid, SIGTERM);
    }
    services_.reset();
    fs::remove_all(home_);
  }

  std::vector<std::string> Environment() const {
    // No runtime folder: the setup file goes below TMPDIR, where the test looks.
    return {"HOME=" + home_.string(), "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "TMPDIR=" + tmp_.string()};
  }
  fs::path DataFolder() const { return home_ / ".local/share/mini-installer-demo"; }
  static std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadWholeFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  void Control(const std::string& path, const httplib::Params& params) {
    auto res = httplib::Client("127.0.0.1", ServicesHttpPort()).Post(path, params);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << path << ": " << res->body;
  }
  std::string ServicesLog() { return httplib::Client("127.0.0.1", ServicesHttpPort()).Get("/control/log")->body; }
  std::string AdStatus() { return httplib::Client("127.0.0.1", ServicesHttpPort()).Get("/control/ads")->body; }
  // A counter of the ad server's status line, "... name=N ...".
  int AdCounter(const std::string& name) {
    const std::string status = " " + AdStatus();
    const auto at = status.find(" " + name + "=");
    return at == std::string::npos ? -1 : std::stoi(status.substr(at + name.size() + 2));
  }

  void StartInstaller(std::vector<std::string> params = {}, std::vector<std::string> environment = {}) {
    params.insert(params.begin(), InstallerProgram());
    // The given entries replace the fixture's of the same name.
    for (const auto& entry : Environment()) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const auto& given : environment) replaced |= given.rfind(name, 0) == 0;
      if (!replaced) environment.push_back(entry);
    }
    installer_.emplace(params, environment, TChildProcess::TOutput::StdoutAndStderr);
  }
  // The installer's output until a line holds `part`.
  bool InstallerSays(const std::string& part, std::chrono::milliseconds timeout = 60s) {
    for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;) {
      auto line = installer_->ReadLine(1s);
      if (line && line->find(part) != std::string::npos) return true;
    }
    return false;
  }

  static int CountWindows(const std::string& title) {
    TChildProcess search({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    int n = 0;
    while (search.ReadLine(5s)) ++n;
    search.Wait(5s);
    return n;
  }
  static unsigned long FindWindow(const std::string& title) { return mi::test::FindShownWindow(title); }
  static void ClickAt(unsigned long window, TPoint at) {
    RunTool({"/usr/bin/xdotool", "mousemove", "--window", std::to_string(window), std::to_string(at.x),
         std::to_string(at.y), "click", "1"});
  }
  // Presses the default button of a dialog.
  static void PressReturnIn(unsigned long dialog) {
    ASSERT_NE(dialog, 0u);
    RunTool({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(dialog)});
    RunTool({"/usr/bin/xdotool", "key", "--clearmodifiers", "Return"});
  }
  // Answers the open question dialog with its default button, Yes.
  static void AnswerYes() { PressReturnIn(FindWindow("Confirm")); }

  void ProceedOnTheAgreementPage() {
    const unsigned long wizard = FindWindow(kNormalTitle);
    ASSERT_NE(wizard, 0u) << "the wizard did not show";
    ClickAt(wizard, kLicenseBox);
    ClickAt(wizard, kServiceLevelBox);
    ClickAt(wizard, kProceed);
  }

  std::vector<fs::path> SetupFiles() const {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(tmp_, ignored))
      if (entry.path().filename().string().rfind("qx_", 0) == 0) found.push_back(entry.path());
    return found;
  }

  // Bytes of the setup downloaded so far into the installer's memory file
  // (its descriptors show it as "/memfd:setup"); 0 before it has one.
  static std::uintmax_t DownloadedBytes(const TChildProcess& installer) {
    const fs::path fds = "/proc/" + std::to_string(installer.Pid()) + "/fd";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fds, ignored)) {
      if (fs::read_symlink(entry.path(), ignored).string().rfind("/memfd:setup", 0) != 0) continue;
      struct stat st{};
      if (::stat(entry.path().c_str(), &st) == 0 && st.st_size > 0) return static_cast<std::uintmax_t>(st.st_size);
    }
    return 0;
  }
  // The private folders of installers below the temporary folder.
  std::vector<fs::path> InstallerFolders() const {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(tmp_, ignored))
      if (entry.is_directory() && entry.path().filename().string().rfind("mi-", 0) == 0) found.push_back(entry.path());
    return found;
  }

  void InstallDemoApp() {
    TChildProcess setup({DemoSetupProgram(), "/VERYSILENT"}, Environment());
    ASSERT_EQ(setup.Wait(30s), 0);
  }

  fs::path home_;
  fs::path tmp_;
  std::optional<TChildProcess> services_;
  std::optional<TChildProcess> installer_;
};

TEST_F(InstallRoadsTest, NormalRoadInstallsAndStartsTheApplication) {
  StartInstaller();
  // The opening hit is out before the first click: the program's end after
  // the install drops what is still queued, and on a busy machine the
  // client id the hits wait for can take longer than the whole road.
  ASSERT_TRUE(Eventually([&] { return !CollectQueries(ServicesLog()).empty(); })) << ServicesLog();
  ProceedOnTheAgreementPage();
  EXPECT_EQ(installer_->Wait(90s), 0);

  EXPECT_TRUE(Eventually([&] { return Count(ReadWholeFile(DataFolder() / "demo-app.log"), " started ") == 1; }));
  EXPECT_NE(ReadWholeFile(DataFolder() / "demo-setup.log").find("exit=0"), std::string::npos);
  const std::string requests = ServicesLog();
  EXPECT_NE(requests.find("GET /merquill/action_processor.php?action=get_mini_download&product_id=255"),
            std::string::npos)
      << requests;
  EXPECT_NE(requests.find("POST /download/merquill-setup.exe"), std::string::npos) << requests;
  EXPECT_TRUE(SetupFiles().empty());

  // The analytics hits of the road, in their order; the client id is the
  // installation's, the same in every hit.
  const auto hits = CollectQueries(requests);
  ASSERT_EQ(hits.size(), 3u) << requests;
  // This machine's installation id, as the sender encodes it: 104 characters
  // before encoding, and the same whoever computes it.
  const std::string clientId =
      mi::analytics::ClientIdFor(mi::analytics::MD5Hex(mi::analytics::GetHardwareIdText()), "255");
  ASSERT_EQ(clientId.size(), 104u);
  const std::string encoded = mi::analytics::EncodeCollectAddress("/?" + clientId);
  const std::string cid = encoded.substr(encoded.find('?') + 1);
  EXPECT_EQ(hits[0], EventQuery(cid, "atOpen", "Mini%20Installer"));
  EXPECT_EQ(hits[1], EventQuery(cid, "atMiniInstaller", "User_received_download_link"));
  EXPECT_EQ(hits[2], EventQuery(cid, "atMiniInstaller", "User_downloaded_QX_success"));
}

TEST(ProgramVersion, VersionSwitchPrintsTheLongForm) {
  EXPECT_EQ(RunTool({InstallerProgram(), "--version"}), "2.7.0 (Build: 41)");
}

// The window's start does not wait for the loader to map these: they are
// opened when first used.
TEST(ProgramStart, NeedsNoTransferXmlOrCryptoLibraryToStart) {
  EXPECT_EQ(RunTool({"/bin/sh", "-c",
                     "readelf -d '" + InstallerProgram() + "' | grep NEEDED | grep -cE 'curl|xml2|ssl|crypto'"}),
            "0");
}

// Behind a proxy that wants a login: the first request asks once, and the
// agreement page, the link request and the download all go through it.
TEST_F(InstallRoadsTest, ThroughAnAuthenticatingProxyAfterOneLogin) {
  mi::test::TLoopbackProxy proxy;
  StartInstaller({}, {"https_proxy=" + proxy.Address(), "http_proxy=" + proxy.Address(), "no_proxy=",
                      "NO_PROXY="});
  const unsigned long wizard = FindWindow(kNormalTitle);
  ASSERT_NE(wizard, 0u);
  ClickAt(wizard, kLicenseLink);
  const unsigned long login = FindWindow("Proxy Login");
  ASSERT_NE(login, 0u) << "nobody asked for the proxy's login";
  RunTool({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(login)});
  RunTool({"/usr/bin/xdotool", "type", "--delay", "20", proxy.User()});
  RunTool({"/usr/bin/xdotool", "key", "Tab"});
  RunTool({"/usr/bin/xdotool", "type", "--delay", "20", proxy.Password()});
  RunTool({"/usr/bin/xdotool", "key", "Return"});
  // The page's text has the focus; Escape is its OK.
  const unsigned long agreement = FindWindow("License Agreement");
  ASSERT_NE(agreement, 0u) << "the agreement did not show";
  RunTool({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(agreement)});
  RunTool({"/usr/bin/xdotool", "key", "Escape"});
  ASSERT_TRUE(Eventually([&] { return CountWindows("License Agreement") == 0; }, 10s));
  ProceedOnTheAgreementPage();
  EXPECT_EQ(installer_->Wait(90s), 0);

  EXPECT_TRUE(Eventually([&] { return Count(ReadWholeFile(DataFolder() / "demo-app.log"), " started ") == 1; }));
  const std::string requests = ServicesLog();
  EXPECT_NE(requests.find("license"), std::string::npos) << requests;
  EXPECT_NE(requests.find("POST /download/merquill-setup.exe"), std::string::npos) << requests;
  // Agreement, link request and download: a tunnel each, at least.
  EXPECT_GE(proxy.Requests(std::string("CONNECT ") + mi::settings::kServiceHost), 3) << proxy.Log();
}

TEST_F(InstallRoadsTest, ServiceErrorIsShownAndTheWizardStaysOnTheAgreementPage) {
  auto res = httplib::Client("127.0.0.1", ServicesHttpPort()).Post("/control/reply", "error|Service is down", "text/plain");
  ASSERT_TRUE(res && res->status == 200);
  StartInstaller();
  ProceedOnTheAgreementPage();

  EXPECT_TRUE(InstallerSays("warning: Service is down"));
  EXPECT_FALSE(installer_->Wait(1s)) << "the installer must stay open";
  EXPECT_EQ(ServicesLog().find("/download/"), std::string::npos);
}

// Downloads that cannot succeed end with a warning after a bounded number of
// requests: a server that always breaks off half-way (each attempt brings
// data, which restarts the retry window), and a disk that takes 16 KiB.
TEST_F(InstallRoadsTest, DownloadsThatCannotSucceedEndWithAWarning) {
  Control("/control/download", {{"fail", "1000"}, {"mode", "drop"}});
  StartInstaller();
  ProceedOnTheAgreementPage();
  EXPECT_TRUE(InstallerSays("warning: If you are using some antivirus program", 120s));
  // At most the attempts' limit; on a slow machine the retry window, which
  // an attempt's data restarts, may run out a little sooner.
  const int requests = Count(ServicesLog(), "POST /download/");
  EXPECT_LE(requests, 10);
  EXPECT_GE(requests, 5);
  EXPECT_FALSE(installer_->Wait(1s)) << "the installer must stay open";
  EXPECT_TRUE(SetupFiles().empty());
  installer_.reset();

  Control("/control/reset", {});
  installer_.emplace(std::vector<std::string>{"/bin/sh", "-c", "ulimit -f 16 && exec \"$0\"",
                                              InstallerProgram()},
                     Environment(), TChildProcess::TOutput::StdoutAndStderr);
  ProceedOnTheAgreementPage();
  EXPECT_TRUE(InstallerSays("The file could not be written: File too large"));
  EXPECT_EQ(Count(ServicesLog(), "POST /download/"), 1);
  EXPECT_FALSE(installer_->Wait(1s)) << "the installer must stay open";
  EXPECT_TRUE(SetupFiles().empty());
}

// Setups the installer must not launch the application for: the warning
// names why, and the signed-by-another-key setup never runs at all.
TEST_F(InstallRoadsTest, FailedSetupsAreReportedAndNothingIsLaunched) {
  const fs::path pki = home_ / "other-pki";
  fs::create_directories(pki);
  const std::string key = (pki / "signer.key").string();
  const std::string cert = (pki / "signer.pem").string();
  const std::string forged = (home_ / "forged-setup.exe").string();
  TChildProcess makeCert({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", key,
                          "-out", cert, "-days", "30", "-subj", std::string("/CN=") + mi::settings::kExpectedSigner,
                          "-addext", "extendedKeyUsage=codeSigning"});
  ASSERT_EQ(makeCert.Wait(60s), 0);
  TChildProcess sign({"/bin/bash", mi::test::SignSetupScript(),
                      DemoSetupProgram(), forged, cert, key});
  ASSERT_EQ(sign.Wait(60s), 0);

  Control("/control/download", {{"file", forged}});
  StartInstaller();
  ProceedOnTheAgreementPage();
  EXPECT_TRUE(InstallerSays("warning: The downloaded setup failed verification"));
  EXPECT_FALSE(fs::exists(DataFolder() / "demo-setup.log")) << "the forged setup ran";
  EXPECT_TRUE(SetupFiles().empty());
  installer_.reset();

  Control("/control/reset", {});
  setenv("DEMO_SETUP_EXIT_CODE", "3", 1);
  StartInstaller();
  unsetenv("DEMO_SETUP_EXIT_CODE");
  ProceedOnTheAgreementPage();
  EXPECT_TRUE(InstallerSays("warning: The setup failed with exit code 3"));
  EXPECT_NE(ReadWholeFile(DataFolder() / "demo-setup.log").find("exit=3"), std::string::npos);
  EXPECT_FALSE(fs::exists(DataFolder() / "demo-app.log")) << "the application was launched";
  EXPECT_TRUE(SetupFiles().empty());
}

TEST_F(InstallRoadsTest, AnUnusableTemporaryFolderIsNamedInAWarning) {
  const fs::path notAFolder = home_ / "tmp-is-a-file";
  std::ofstream(notAFolder) << "x";
  StartInstaller({}, {"TMPDIR=" + notAFolder.string()});
  ProceedOnTheAgreementPage();

  EXPECT_TRUE(InstallerSays("warning: No private temporary folder can be had (cannot create a folder in " +
                            notAFolder.string() + ": Not a directory)"));
  EXPECT_FALSE(installer_->Wait(1s)) << "the installer must stay open";
  // Back on the start pages, boxes still ticked: the wizard can be driven again.
  PressReturnIn(FindWindow("Warning"));
  ClickAt(FindWindow(kNormalTitle), kProceed);
  EXPECT_TRUE(InstallerSays("warning: No private temporary folder"));
}

// OpenSSL is opened after the window shows; on a system where it cannot be,
// the installer ends with the reason.
TEST_F(InstallRoadsTest, AnUnloadableOpenSslIsNamedAndTheInstallerEnds) {
  const fs::path libraries = home_ / "libraries";
  fs::create_directories(libraries);
  std::ofstream(libraries / "libssl.so.3") << "not a library";
  StartInstaller({}, {"LD_LIBRARY_PATH=" + libraries.string()});
  EXPECT_TRUE(InstallerSays("warning: OpenSSL could not be loaded: "));
  EXPECT_EQ(installer_->Wait(20s), 1);
}

// The setup downloads into memory: a killed installer leaves no setup file,
// and its private folder goes when the next one starts; a running
// installer's folder is left alone.
TEST_F(InstallRoadsTest, KilledInstallersLeaveNoSetupFileAndTheirFolderGoesAtTheNextStart) {
  Control("/control/download", {{"rate", "20000"}});
  StartInstaller();
  ProceedOnTheAgreementPage();
  ASSERT_TRUE(Eventually([&] { return DownloadedBytes(*installer_) > 0; }));
  EXPECT_TRUE(SetupFiles().empty()) << "the download reached the disk";
  ASSERT_EQ(InstallerFolders().size(), 1u);
  const fs::path folder = InstallerFolders().front();

  // One installer at a time: a second start ends at once, without a window
  // of its own and without touching the running one's folder.
  TChildProcess second({InstallerProgram()}, Environment());
  EXPECT_EQ(second.Wait(30s), 0);
  EXPECT_EQ(CountWindows(kNormalTitle), 1);
  EXPECT_TRUE(fs::exists(folder)) << "a running installer's folder was taken";

  // Ended by a signal, the first installer cleans nothing up.
  installer_.reset();
  EXPECT_TRUE(SetupFiles().empty());
  TChildProcess third({InstallerProgram()}, Environment());
  EXPECT_TRUE(Eventually([&] { return !fs::exists(folder); })) << "the ended installer's folder is left";
}

TEST_F(InstallRoadsTest, ConfirmedCancelDuringTheDownloadRemovesThePartialFileAndEnds) {
  Control("/control/download", {{"rate", "40000"}});
  StartInstaller();
  ProceedOnTheAgreementPage();
  ASSERT_TRUE(Eventually([&] { return DownloadedBytes(*installer_) > 0; }));

  ClickAt(FindWindow(kNormalTitle), kDownloadCancel);
  AnswerYes();
  EXPECT_EQ(installer_->Wait(20s), 0);
  EXPECT_TRUE(SetupFiles().empty());
  EXPECT_FALSE(fs::exists(DataFolder() / "demo-setup.log"));
}

// The background colour at the left edge of each of maker-services' banners.
const char* const kBannerColours[] = {"0B7A75", "B3541E", "4A3F8C"};

TEST_F(InstallRoadsTest, DownloadPageShowsTheServicesAdsAndCountsTheirViews) {
  Control("/control/download", {{"rate", "40000"}});
  StartInstaller();
  ProceedOnTheAgreementPage();
  ASSERT_TRUE(Eventually([&] { return DownloadedBytes(*installer_) > 0; }));

  // One showing at once, the next one ten seconds later.
  EXPECT_TRUE(Eventually([&] { return AdCounter("beacons") >= 2; }, 40s)) << AdStatus();
  EXPECT_EQ(AdCounter("zone"), 10);
  const unsigned long wizard = FindWindow(kNormalTitle);
  const std::string shot = (home_ / "ads.png").string();
  RunTool({"/usr/bin/import", "-window", std::to_string(wizard), shot});
  ASSERT_TRUE(fs::exists(shot));
  const auto pixel = RunTool({"/usr/bin/convert", shot, "-format", "%[hex:p{10,100}]\n", "info:"});
  ASSERT_TRUE(pixel);
  // The banner is scaled to its control, which may move a channel by a step.
  auto near = [](const std::string& a, const std::string& b) {
    for (int i = 0; i < 6; i += 2)
      if (std::abs(std::stoi(a.substr(i, 2), nullptr, 16) - std::stoi(b.substr(i, 2), nullptr, 16)) > 4) return false;
    return true;
  };
  bool isBanner = false;
  for (const char* colour : kBannerColours) isBanner = isBanner || near(pixel->substr(0, 6), colour);
  EXPECT_TRUE(isBanner) << "the top area shows " << *pixel;

  ClickAt(wizard, kDownloadCancel);
  AnswerYes();
  EXPECT_EQ(installer_->Wait(20s), 0);
}

TEST_F(InstallRoadsTest, UpdateRoadClosesTheRunningApplicationAndStartsTheNewOne) {
  InstallDemoApp();
  const fs::path app = DataFolder() / "Merquill Apps/Cartora Manager/Cartora_Manager.exe";
  // Slow to close: the setup must wait for its window to go.
  std::vector<std::string> env = Environment();
  env.push_back("DEMO_APP_CLOSE_DELAY_MS=3000");
  TChildProcess running({app.string(), "--update-now", "--installer", InstallerProgram()}, env);
  const unsigned long updatePage = FindWindow(kUpdateTitle);
  ASSERT_NE(updatePage, 0u) << "the update page did not show";
  ClickAt(updatePage, kUpdateInstall);

  const fs::path log = DataFolder() / "demo-app.log";
  ASSERT_TRUE(Eventually([&] { return ReadWholeFile(log).find("closing on 1221") != std::string::npos; }));
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Count(ReadWholeFile(DataFolder() / "demo-setup.log"), "exit=0"), 1)
      << "the setup started while the application was still open";
  EXPECT_EQ(running.Wait(20s), 0) << "the running application did not close on 1221";
  EXPECT_TRUE(Eventually([&] { return Count(ReadWholeFile(log), " started ") == 2; }, 90s)) << ReadWholeFile(log);
  EXPECT_EQ(Count(ReadWholeFile(DataFolder() / "demo-setup.log"), "exit=0"), 2);
  EXPECT_TRUE(Eventually([&] { return SetupFiles().empty(); }));
}

// A download or a check that fails must not have closed the application.
TEST_F(InstallRoadsTest, FailedUpdatesLeaveTheApplicationRunning) {
  InstallDemoApp();
  const fs::path app = DataFolder() / "Merquill Apps/Cartora Manager/Cartora_Manager.exe";
  TChildProcess running({app.string()}, Environment());
  auto announced = running.ReadLine(30s);
  ASSERT_TRUE(announced && announced->rfind("demo-app window ", 0) == 0);
  const std::string windowId = announced->substr(std::string("demo-app window ").size());
  const std::string address = "https://" + std::string(mi::settings::kServiceHost) + "/download/merquill-setup.exe";

  const struct {
    const char* what;
    std::string file;
    const char* warning;
  } cases[] = {
      {"download fails", (home_ / "no such setup").string(), "warning: If you are using some antivirus"},
      {"check fails", DemoSetupProgram(), "warning: The downloaded setup failed verification"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Control("/control/download", {{"file", c.file}});
    StartInstaller({"/update", address, "3.1", windowId});
    const unsigned long updatePage = FindWindow(kUpdateTitle);
    ASSERT_NE(updatePage, 0u) << "the update page did not show";
    ClickAt(updatePage, kUpdateInstall);
    EXPECT_TRUE(InstallerSays(c.warning));
    EXPECT_FALSE(running.Wait(1s)) << "the application was closed";
    EXPECT_EQ(ReadWholeFile(DataFolder() / "demo-app.log").find("closing on 1221"), std::string::npos);
    installer_.reset();
  }
}

}  // namespace
