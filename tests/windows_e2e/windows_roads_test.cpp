// The Windows installer of build/windows under wine, driven from the Linux
// side as a person would: maker-services serves the signed Windows setup on
// the demo ports, xdotool clicks through the X windows wine makes, and the
// demo programs' logs (in a folder both sides read) say what ran.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "e2e/built_programs.h"
#include "e2e/child_process.h"
#include "e2e/services_log.h"
#include "e2e/screen_pixels.h"
#include "e2e/shown_window.h"
#include "app/core/wizard_layout.h"
#include "mi/build_settings.h"
#include "platform/png_decoder.h"
#include "support/bounded_wait.h"
#include "support/file_text.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace layout = mi::app::layout;
using mi::test::CollectQueries;
using mi::test::CobrandProgram;
using mi::test::Count;
using mi::test::EventQuery;
using mi::test::MakerServicesProgram;
using mi::test::PartnerLogo;
using mi::test::ReadWholeFile;
using mi::test::ServicesHttpPort;
using mi::test::TChildProcess;

// The windows preset's build, beside this one.
std::string WindowsBuild() { return mi::test::SourceDir() + "/build/windows"; }
// A prefix of the roads' own: each test ends its wine session, whose desktop
// process belongs to the display it was started on, without touching the
// windows build's test programs in theirs.
std::string WinePrefix() { return WindowsBuild() + "/wineprefix-roads"; }
std::string WineRun() { return mi::test::SourceDir() + "/scripts/wine-run.sh"; }
std::string InstallerExe() { return WindowsBuild() + "/mini-installer.exe"; }
std::string SignedSetup() { return WindowsBuild() + "/tools/merquill-setup.exe"; }
std::string UnsignedSetup() { return WindowsBuild() + "/tools/demo-setup.exe"; }

constexpr const char* kNormalTitle = "Merquill for Cartora Installation";
constexpr const char* kUpdateTitle = "Update - Merquill for Cartora";
// Client-area points of the wizard's controls: the middle of each, below the top area.
struct TPoint {
  int x, y;
};
constexpr TPoint Middle(const layout::TBox& box, int top) { return {box.x + box.width / 2, top + box.y + box.height / 2}; }
constexpr TPoint kLicenseBox = Middle(layout::kLicenseBox, layout::kStartTopHeight);
constexpr TPoint kServiceLevelBox = Middle(layout::kServiceLevelBox, layout::kStartTopHeight);
constexpr TPoint kProceed = Middle(layout::kProceed, layout::kStartTopHeight);
// The download page's top area grows when the promotion shows its first
// picture; its cancel button keeps its place above the window's bottom edge.
constexpr layout::TBox kDownloadCancelBox = layout::CancelBoxUnder(layout::kProgressBar);
constexpr int kDownloadCancelAboveBottom = layout::kBottomMargin + kDownloadCancelBox.height / 2;
// The update page's buttons sit a margin below its logo.
constexpr TPoint kUpdateInstall = Middle(layout::kInstallUpdate, layout::kUpdateLogo.Bottom() + layout::kBottomMargin);


// "Z:\..." for a Linux path: wine's drive Z: is the root.
std::string WinePath(const fs::path& path) {
  std::string text = "Z:" + path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

template <class Pred>
bool Eventually(Pred done, std::chrono::milliseconds timeout = 30s) {
  return mi::test::WaitUntil(done, timeout, 100ms);
}

// Runs a Linux tool to its end; its exit code.
std::optional<int> RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 60s) {
  TChildProcess tool(argv, {}, TChildProcess::TOutput::StdoutAndStderr);
  while (tool.ReadLine(timeout)) {
  }
  return tool.Wait(timeout);
}

class WindowsRoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under scripts/xvfb.sh)";
    if (!fs::exists(InstallerExe()) || !fs::exists(SignedSetup()))
      GTEST_SKIP() << "needs the Windows build (scripts/build.sh windows)";
    // The demo ports are the machine's: other checkouts' tests, screenshots and
    // benchmarks take this lock for them too.
    portsLock_ = ::open("/tmp/mi-demo-ports.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(portsLock_, 0);
    ASSERT_TRUE(Eventually([&] { return ::flock(portsLock_, LOCK_EX | LOCK_NB) == 0; }, 240s))
        << "the demo ports stayed taken";
    EndWineSession();
    home_ = fs::temp_directory_path() / ("windows-roads-" + std::to_string(getpid()));
    fs::remove_all(home_);
    fs::create_directories(DataFolder());
    services_.emplace(std::vector<std::string>{MakerServicesProgram(), "--setup-file",
                                               SignedSetup()});
    auto ready = services_->ReadLine(10s);
    ASSERT_TRUE(ready && ready->rfind("maker-services ready", 0) == 0) << "maker-services did not start";
  }

  void TearDown() override {
    EndWineSession();
    installer_.reset();
    services_.reset();
    if (!home_.empty()) fs::remove_all(home_);
    if (portsLock_ >= 0) ::close(portsLock_);
  }

  // Ends every process of the roads' prefix: the programs a test started,
  // and a session left from another display.
  static void EndWineSession() {
    if (!fs::exists(WinePrefix())) return;
    const std::string prefix = "WINEPREFIX=" + WinePrefix();
    TChildProcess kill({"/usr/bin/wineserver", "-k"}, {prefix});
    kill.Wait(30s);
    TChildProcess gone({"/usr/bin/wineserver", "-w"}, {prefix});
    gone.Wait(30s);
  }

  fs::path DataFolder() const { return home_ / "data"; }
  std::string Log(const char* name) const { return ReadWholeFile(DataFolder() / name); }

  std::vector<std::string> WineEnvironment(std::vector<std::string> extra = {}) const {
    extra.push_back("MI_DEMO_DATA=" + WinePath(DataFolder()));
    return extra;
  }
  // A Windows program under wine in the windows build's prefix; its standard
  // error comes as it is written, its standard output when it ends.
  std::unique_ptr<TChildProcess> StartWindowsProgram(std::vector<std::string> argv,
                                                     std::vector<std::string> environment = {}) const {
    argv.insert(argv.begin(), {"/bin/bash", WineRun(), WinePrefix()});
    return std::make_unique<TChildProcess>(argv, WineEnvironment(std::move(environment)),
                                           TChildProcess::TOutput::StdoutAndStderr);
  }
  // Starts a program that shows the wizard, and waits for the wizard; wine
  // and a first window can take many seconds on a busy machine.
  unsigned long StartShowingWizard(const std::function<std::unique_ptr<TChildProcess>()>& start,
                                   const std::string& title) {
    installer_ = start();
    return FindWindow(title);
  }
  unsigned long StartInstaller(const std::string& program = InstallerExe()) {
    return StartShowingWizard([&] { return StartWindowsProgram({program}); }, kNormalTitle);
  }
  // Ends the installer and returns what it wrote: the wine runner passes its
  // output on when the program ends (its background processes would hold a
  // pipe), so the program under the runner is ended by its process id.
  std::string EndInstallerAndReadItsOutput() {
    const std::string pid = std::to_string(installer_->Pid());
    for (std::istringstream children(ReadWholeFile("/proc/" + pid + "/task/" + pid + "/children"));;) {
      pid_t child = 0;
      if (!(children >> child)) break;
      ::kill(child, SIGKILL);
    }
    std::string output;
    while (auto line = installer_->ReadLine(30s)) output += *line + "\n";
    return output;
  }

  void Control(const std::string& path, const httplib::Params& params) {
    auto res = httplib::Client("127.0.0.1", ServicesHttpPort()).Post(path, params);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << path << ": " << res->body;
  }
  std::string ServicesLog() { return httplib::Client("127.0.0.1", ServicesHttpPort()).Get("/control/log")->body; }

  // Wine and its first window can take many seconds on a busy machine.
  static unsigned long FindWindow(const std::string& title) { return mi::test::FindShownWindow(title, 90s); }
  static void ClickAt(unsigned long window, TPoint at) {
    RunTool({"/usr/bin/xdotool", "mousemove", "--window", std::to_string(window), std::to_string(at.x),
             std::to_string(at.y), "click", "1"});
  }
  // Presses the default button of a dialog: Yes in "Confirm", OK in "Warning".
  static void PressReturnIn(const std::string& title, std::chrono::milliseconds timeout = 30s) {
    const unsigned long dialog = mi::test::FindShownWindow(title, timeout);
    ASSERT_NE(dialog, 0u) << "no \"" << title << "\" box";
    RunTool({"/usr/bin/xdotool", "windowactivate", "--sync", std::to_string(dialog)});
    RunTool({"/usr/bin/xdotool", "key", "--window", std::to_string(dialog), "Return"});
    // Gone before the next step, which may bring a box of the same title.
    EXPECT_TRUE(Eventually([&] { return RunTool({"/usr/bin/xdotool", "search", "--onlyvisible", "--name",
                                                 "^" + title + "$"}) != 0; }, 20s))
        << "the \"" << title << "\" box stayed";
  }

  void ProceedOnTheAgreementPage() {
    const unsigned long wizard = FindWindow(kNormalTitle);
    ASSERT_NE(wizard, 0u) << "the wizard did not show";
    ClickAt(wizard, kLicenseBox);
    ClickAt(wizard, kServiceLevelBox);
    ClickAt(wizard, kProceed);
  }

  void InstallDemoApp() {
    auto setup = StartWindowsProgram({SignedSetup(), "/VERYSILENT"});
    ASSERT_EQ(setup->Wait(90s), 0) << Log("demo-setup.log");
  }
  fs::path InstalledApp() const { return DataFolder() / "Merquill Apps/Cartora Manager/Cartora_Manager.exe"; }

  // The installers' own temporary folders ("mi-" and 12 hex digits) in the
  // prefix's temporary folders: a road that ended by itself leaves none.
  static std::vector<fs::path> InstallerFolders() {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& user : fs::directory_iterator(WinePrefix() + "/drive_c/users", error)) {
      for (const char* temp : {"Temp", "AppData/Local/Temp"}) {
        std::error_code listed;
        for (const auto& entry : fs::directory_iterator(user.path() / temp, listed)) {
          const std::string name = entry.path().filename().string();
          if (name.size() == 15 && name.rfind("mi-", 0) == 0) found.push_back(entry.path());
        }
      }
    }
    return found;
  }
  // Those of installers that earlier tests ended by force.
  static void RemoveInstallerFolders() {
    for (const auto& folder : InstallerFolders()) fs::remove_all(folder);
  }

  // A copy of the demo setup signed by a key of the test's own, under the expected signer's name.
  std::string ForgedSetup() {
    const fs::path pki = home_ / "other-pki";
    fs::create_directories(pki);
    const std::string key = (pki / "signer.key").string(), cert = (pki / "signer.pem").string();
    const std::string forged = (home_ / "forged-setup.exe").string();
    EXPECT_EQ(RunTool({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                       "-nodes", "-keyout", key, "-out", cert, "-days", "30", "-subj",
                       std::string("/CN=") + mi::settings::kExpectedSigner, "-addext",
                       "extendedKeyUsage=codeSigning"}),
              0);
    EXPECT_EQ(RunTool({"/usr/bin/osslsigncode", "sign", "-certs", cert, "-key", key, "-in", UnsignedSetup(), "-out",
                       forged}),
              0);
    return forged;
  }
  // The signed setup with one byte of its code changed after signing.
  std::string ChangedSetup() {
    std::string bytes = ReadWholeFile(SignedSetup());
    bytes[bytes.size() / 3] ^= 0x01;
    const std::string changed = (home_ / "changed-setup.exe").string();
    std::ofstream(changed, std::ios::binary) << bytes;
    return changed;
  }

  int portsLock_ = -1;
  fs::path home_;
  std::optional<TChildProcess> services_;
  std::unique_ptr<TChildProcess> installer_;
};

// Agreements, link request, download, check, the silent setup, the
// application started from where the uninstall entry says; the road's
// analytics hits, in their order.
TEST_F(WindowsRoadsTest, NormalRoadInstallsAndStartsTheApplication) {
  RemoveInstallerFolders();
  ASSERT_NE(StartInstaller(), 0u) << "the wizard did not show";
  // The opening hit is out before the first click: the program's end after
  // the install drops what is still queued, and on a busy machine the
  // client id the hits wait for can take longer than the whole road.
  ASSERT_TRUE(Eventually([&] { return !CollectQueries(ServicesLog()).empty(); }, 60s)) << ServicesLog();
  ProceedOnTheAgreementPage();
  EXPECT_EQ(installer_->Wait(120s), 0);
  EXPECT_EQ(InstallerFolders(), std::vector<fs::path>{}) << "the checked setup was left behind";

  EXPECT_TRUE(Eventually([&] { return Count(Log("demo-app.log"), " started ") == 1; }, 60s)) << Log("demo-app.log");
  EXPECT_NE(Log("demo-app.log").find("folder=\"" + WinePath(DataFolder()) + "\\Merquill Apps\\Cartora Manager\""),
            std::string::npos)
      << Log("demo-app.log");
  EXPECT_EQ(Count(Log("demo-setup.log"), "exit=0"), 1) << Log("demo-setup.log");
  const std::string requests = ServicesLog();
  EXPECT_NE(requests.find("GET /merquill/action_processor.php?action=get_mini_download&product_id=255"),
            std::string::npos)
      << requests;
  EXPECT_NE(requests.find("POST /download/merquill-setup.exe"), std::string::npos) << requests;

  // The client id comes from the machine's WMI answers, which wine makes up:
  // the same id in every hit, and the rest byte for byte.
  const auto hits = CollectQueries(requests);
  ASSERT_EQ(hits.size(), 3u) << requests;
  const auto cidAt = hits[0].find("&cid=") + 5;
  const std::string cid = hits[0].substr(cidAt, hits[0].find('&', cidAt) - cidAt);
  EXPECT_GE(cid.size(), 104u) << "the installation id is 104 characters before encoding";
  EXPECT_EQ(hits[0], EventQuery(cid, "atOpen", "Mini%20Installer"));
  EXPECT_EQ(hits[1], EventQuery(cid, "atMiniInstaller", "User_received_download_link"));
  EXPECT_EQ(hits[2], EventQuery(cid, "atMiniInstaller", "User_downloaded_QX_success"));
}

// The application starts the installer with its window; 1221 comes after the
// check, the setup only once the (slow) application has closed, and the
// application starts again.
TEST_F(WindowsRoadsTest, UpdateRoadClosesTheRunningApplicationAndStartsTheNewOne) {
  InstallDemoApp();
  RemoveInstallerFolders();
  // The application's runner ends with the application; the installer it started runs on.
  const unsigned long updatePage = StartShowingWizard(
      [&] {
        return StartWindowsProgram({InstalledApp().string(), "--update-now", "--installer", WinePath(InstallerExe())},
                                     {"DEMO_APP_CLOSE_DELAY_MS=3000"});
      },
      kUpdateTitle);
  ASSERT_NE(updatePage, 0u) << "the update page did not show";
  std::unique_ptr<TChildProcess> running = std::move(installer_);
  // One installer at a time: a second start ends at once, bringing the
  // running wizard forward instead of showing its own.
  EXPECT_EQ(StartWindowsProgram({InstallerExe()})->Wait(60s), 0) << "a second installer ran beside the first";
  const int starts = Count(Log("demo-app.log"), " started ");
  EXPECT_NE(Log("demo-app.log").find("\"/update\""), std::string::npos) << Log("demo-app.log");
  ClickAt(updatePage, kUpdateInstall);

  ASSERT_TRUE(Eventually([&] { return Log("demo-app.log").find("closing on 1221") != std::string::npos; }, 90s))
      << Log("demo-app.log");
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Count(Log("demo-setup.log"), "exit=0"), 1) << "the setup started while the application was still open";
  EXPECT_EQ(running->Wait(30s), 0) << "the running application did not close on 1221";
  EXPECT_TRUE(Eventually([&] { return Count(Log("demo-app.log"), " started ") == starts + 1; }, 90s))
      << Log("demo-app.log");
  EXPECT_EQ(Count(Log("demo-setup.log"), "exit=0"), 2) << Log("demo-setup.log");
  EXPECT_TRUE(Eventually([&] { return InstallerFolders().empty(); }, 30s)) << "the checked setup was left behind";
}

// Setups that must not run: unsigned, signed by another key under the
// expected name, changed after signing. Each time a warning, back on the
// start page, and nothing run.
TEST_F(WindowsRoadsTest, RefusedSetupsWarnAndRunNothing) {
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"unsigned", UnsignedSetup()},
      {"wrong signer", ForgedSetup()},
      {"changed byte", ChangedSetup()},
  };
  ASSERT_NE(StartInstaller(), 0u) << "the wizard did not show";
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Control("/control/download", {{"file", c.file}});
    if (first) {
      ProceedOnTheAgreementPage();
    } else {
      // The boxes stay ticked on the start page.
      ClickAt(FindWindow(kNormalTitle), kProceed);
    }
    first = false;
    // The download and the check come first.
    PressReturnIn("Warning", 90s);
    EXPECT_FALSE(installer_->Wait(1s)) << "the installer must stay open";
    EXPECT_FALSE(fs::exists(DataFolder() / "demo-setup.log")) << "the setup ran: " << Log("demo-setup.log");
  }
  EXPECT_EQ(Count(ServicesLog(), "POST /download/"), 3);
  const std::string said = EndInstallerAndReadItsOutput();
  EXPECT_EQ(Count(said, "mini-installer: warning: The downloaded setup failed verification"), 3) << said;
}

TEST_F(WindowsRoadsTest, ConfirmedCancelDuringTheDownloadEndsTheInstaller) {
  Control("/control/download", {{"rate", "20000"}});
  ASSERT_NE(StartInstaller(), 0u) << "the wizard did not show";
  ProceedOnTheAgreementPage();
  ASSERT_TRUE(Eventually([&] { return ServicesLog().find("POST /download/") != std::string::npos; }, 90s));

  const unsigned long wizard = FindWindow(kNormalTitle);
  ClickAt(wizard, {kDownloadCancelBox.x + kDownloadCancelBox.width / 2, mi::test::WindowHeight(wizard) - kDownloadCancelAboveBottom});
  PressReturnIn("Confirm");
  EXPECT_EQ(installer_->Wait(30s), 0);
  EXPECT_FALSE(fs::exists(DataFolder() / "demo-setup.log"));
}

// The partner's copy of the signed installer: still a valid signature, and
// the partner's logo where the wizard shows its logo.
TEST_F(WindowsRoadsTest, BrandedCopyOfTheSignedInstallerShowsThePartnerLogo) {
  const std::string pki = mi::settings::kDemoPkiDir;
  const std::string signedInstaller = (home_ / "mini-installer.exe").string();
  const std::string branded = (home_ / "branded-installer.exe").string();
  ASSERT_EQ(RunTool({"/usr/bin/osslsigncode", "sign", "-certs", pki + "/codesign-signer.pem", "-key",
                     pki + "/codesign-signer.key", "-in", InstallerExe(), "-out", signedInstaller}),
            0);
  ASSERT_EQ(RunTool({CobrandProgram(), "--company-name", "Acme & Co", "--cobrand-id", "acme-7",
                     "--logo", PartnerLogo(), signedInstaller, branded}),
            0);
  EXPECT_EQ(RunTool({"/usr/bin/osslsigncode", "verify", "-CAfile", pki + "/codesign-ca.pem", "-in", branded}), 0)
      << "the branded copy's signature no longer verifies";

  const auto partner = mi::platform::DecodePng(ReadWholeFile(PartnerLogo()));
  ASSERT_TRUE(partner);
  const unsigned long wizard = StartInstaller(branded);
  ASSERT_NE(wizard, 0u) << "the wizard did not show";
  std::pair<int, int> matches{0, 0};
  // The logo may be drawn after the window maps.
  Eventually(
      [&] {
        const auto& logo = layout::kLogo;
        // The control may draw through a scaler: a step or two per channel.
        matches = mi::test::OpaqueMatches(
            mi::test::ScreenPixels(wizard, logo.x, logo.y, logo.width, logo.height), *partner, 2);
        return matches.second > 1000 && matches.first == matches.second;
      },
      20s);
  EXPECT_GT(matches.second, 1000);
  EXPECT_EQ(matches.first, matches.second) << "pixels that differ from the partner's logo";
}

}  // namespace
