// The install sequence from the setup's address to the installed product,
// against a setup host on loopback, with real signatures and a real setup
// run, without a window.
#include <gtest/gtest.h>
#ifdef _WIN32
#include "platform/win32/windows_api.h"
#include "platform/win32/process_start.h"
#include "platform/win32/wide_text.h"
#include <future>
#else
#include <sys/stat.h>

#include "platform/linux/reg_file.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/core/download_link_flow.h"
#include "app/core/install_sequence.h"
#include "support/bounded_wait.h"
#include "support/file_text.h"
#include "flow_server.h"
#include "platform/plain_ui_loop.h"
#include "platform/process_exit.h"
#include "platform/registry.h"
#include "platform/temp_files.h"
#include "platform/utf8_path.h"
#include "recording_view.h"
#include "support/stderr_capture.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"
#include "thread_names.h"

namespace mi::test {
namespace {

using namespace std::chrono_literals;

const std::string kAntivirusHint =
    "If you are using some antivirus program try to turn it off until download is complete.";
#ifdef _WIN32
// The registry is the wine prefix's, shared by the test processes that run
// at once: each has an entry of its own.
const std::string kAppId = "{flow-test-" + std::to_string(::GetCurrentProcessId()) + "}";
#else
const std::string kAppId = "{flow-test}";
#endif
const std::string kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + kAppId + "_is1";
// The product's folder has letters outside ASCII, as a shop's may.
const std::string kProductFolder = "Kasse Müller";
const std::string kSwitches = "/VERYSILENT /NORESTART /RESTARTEXITCODE=3010";
const std::string kRestartNotice = "inform:The installation is complete. Restart the computer to finish it.";
const std::string kDeclined =
    "The installation needs administrator rights, and they were not given: nothing was changed.";
#ifdef _WIN32
// The setups are signed PE programs made at build time (helpers/flow_program.cpp),
// the product's entry is in the user's own part of the real registry.
const std::string kProductExe = "product.exe";
const std::string kRegistryRoot = "HKEY_CURRENT_USER";
std::string SetupPath(const std::string& name) { return BuildDir() + "/tests/flows/setups/" + name; }
std::string SetupProgram(const std::string& name) { return ReadWholeFile(SetupPath(name)); }
#else
constexpr const char* kSigner = "Vantrelle Test Code Signing";
const std::string kProductExe = "product";
#endif

// A signing PKI made when first needed, an installed product's registry entry whose
// program leaves a mark when started, and the process ender recording.
class InstallSequenceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TScratchDir("flows");
#ifdef _WIN32
    // Where the setup and the product leave their marks; they inherit it.
    ::SetEnvironmentVariableW(L"MI_FLOW_MARKS", platform::Widen(dir_->Path()).c_str());
#endif
  }
  static void TearDownTestSuite() {
#ifdef _WIN32
    ::RegDeleteKeyExW(HKEY_CURRENT_USER, platform::Widen(kUninstallKey).c_str(), KEY_WOW64_32KEY, 0);
#endif
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    platform::SetUiLoop(&loop_);
    platform::SetProcessEnder([this](int code) {
      endedWith.push_back(code);
      // What a real end would leave: the process goes at once.
      folderLeftAtEnd = std::filesystem::exists(platform::Utf8Path(ownFolder));
    });
    std::filesystem::create_directories(platform::Utf8Path(ProductFolder()));
#ifdef _WIN32
    std::filesystem::copy_file(SetupPath("signed-flow_program_exit0.exe"),
                               platform::Utf8Path(ProductFolder() + "/" + kProductExe),
                               std::filesystem::copy_options::overwrite_existing);
    // The 32-bit view: where a 32-bit setup writes its entry, and where the sequence looks.
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, platform::Widen(kUninstallKey).c_str(), 0, nullptr, 0,
                                KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring appPath = platform::Widen(ProductFolder());
    const LONG set = ::RegSetValueExW(key, L"Inno Setup: App Path", 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(appPath.c_str()),
                                      static_cast<DWORD>((appPath.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    ASSERT_EQ(set, ERROR_SUCCESS);
#else
    const std::string product = ProductFolder() + "/product";
    WriteWholeFile(product, "#!/bin/sh\npwd > '" + Path("product-started") + "'\n");
    ::chmod(product.c_str(), 0755);
    const auto written = platform::WriteRegFile(Path("registry/product.reg"), kUninstallKey,
                                                {{"Inno Setup: App Path", ProductFolder()}});
    ASSERT_TRUE(written.Ok()) << written.ErrorText();
#endif
    ForgetMarks();
  }
  // What the setup and the product left of an earlier case.
  void ForgetMarks() {
    std::filesystem::remove(Path("product-started"));
    std::filesystem::remove(Path("setup-args"));
    std::filesystem::remove(Path("setup-folder"));
    endedWith.clear();
    folderLeftAtEnd = true;
    ownFolder = *platform::OwnTempFolder();
  }
  void TearDown() override {
    if (helper_.joinable()) helper_.join();
    platform::SetProcessEnder({});
    platform::SetUiLoop(nullptr);
  }

  static std::string Path(const std::string& name) { return *dir_ / name; }
  static std::string ProductFolder() { return Path(kProductFolder); }
  // A folder a mark names, with one separator, to compare.
  static std::string Folder(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    for (auto& c : text)
      if (c == '\\') c = '/';
    return text;
  }
#ifdef _WIN32
  static std::string SignedSetup(int exitCode) {
    return SetupProgram("signed-flow_program_exit" + std::to_string(exitCode) + ".exe");
  }
  static std::string UnsignedSetup() { return SetupProgram("flow_program_exit0.exe"); }
  static platform::TSignaturePolicy TrustedSigner() {
    return {SetupProgram("pki/anchor.pem"), MI_FLOW_SIGNER, ""};
  }
  static std::string RegistryFolder() { return kRegistryRoot; }
#else
  static void Run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }
  // A setup that records its arguments and ends with exitCode, signed by
  // the expected signer.
  static std::string SignedSetup(int exitCode) {
    MakePki();
    const std::string in = Path("setup.sh"), out = Path("setup.signed");
    WriteWholeFile(in, "#!/bin/sh\necho \"$*\" > '" + Path("setup-args") + "'\npwd > '" + Path("setup-folder") +
                           "'\nexit " + std::to_string(exitCode) + "\n");
    Run(std::string("'") + SignSetupScript() + "' '" + in + "' '" + out + "' '" + Path("pki/good.pem") + "' '" +
        Path("pki/good.key") + "'");
    return ReadWholeFile(out);
  }
  // Making keys takes seconds: only the cases that check signatures wait for it.
  static void MakePki() {
    if (std::filesystem::exists(Path("pki/good.pem"))) return;
    Run(std::string("bash '") + SigningPkiScript() + "' '" + Path("pki") + "' '" + kSigner + "'");
  }
  static platform::TSignaturePolicy TrustedSigner() {
    MakePki();
    return {ReadWholeFile(Path("pki/anchor.pem")), kSigner, ""};
  }
  static std::string UnsignedSetup() { return "#!/bin/sh\nexit 0\n"; }
  static std::string RegistryFolder() { return Path("registry"); }
#endif
  app::TInstallSequence Sequence(TRecordingView& view, platform::TSignaturePolicy policy = {}) {
    return app::TInstallSequence(view, {kAppId, kProductExe, RegistryFolder(), std::move(policy)});
  }
  // Setup files the sequence left in its temporary folder: the names it
  // makes, and on Windows the held images.
  static int SetupFilesLeft() {
    const auto folder = platform::OwnTempFolder();
    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(*folder)) {
      const std::string name = entry.path().filename().string();
      left += name.rfind("qx_", 0) == 0 || name.rfind("setup-", 0) == 0;
    }
    return left;
  }

  static TScratchDir* dir_;
  platform::TPlainUiLoop loop_;
  TFlowServer server_{false};
  std::vector<int> endedWith;
  std::string ownFolder;       // the sequence's temporary folder
  bool folderLeftAtEnd = true;  // whether it was there as the process ended
  std::thread helper_;
};

TScratchDir* InstallSequenceTest::dir_ = nullptr;

// A warning as its line on standard error shows it.
std::string StderrLine(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

const std::vector<std::string> kDownloading = {"promotion:start", "progress:Downloading", "page:progress"};
const std::vector<std::string> kInstalling = {"page:marquee", "marquee:Installing", "marquee cancel hidden"};

// Each way the sequence can go once it has an address: only a download that
// carries the expected signature runs, in the installer's own folder, and
// only a setup that succeeds (or needs a restart, which it says once) starts
// the product in its folder and ends the program with nothing left behind;
// every other way ends on the start pages with why, and no setup file stays
// behind.
TEST_F(InstallSequenceTest, EveryWayEndsWithItsWarningOrTheProduct) {
  const struct {
    const char* name;
    std::string address, setup;
    std::string warning;  // the start of it; empty: the program ends
    bool installs;        // the setup got to run
    bool restart = false;
  } cases[] = {
      {"not a web address", "ftp://127.0.0.1/setup.exe", "",
       kAntivirusHint + "\r\nThe download address is not an http or https address", false},
      {"larger than memory", server_.Url("/setup.exe"), "<huge>",
       kAntivirusHint + "\r\nThere is not enough free memory for the download: 1152921504606846976 bytes", false},
      {"unsigned", server_.Url("/setup.exe"), UnsignedSetup(),
       "The downloaded setup failed verification and was deleted.\r\n", false},
      {"signed, setup fails", server_.Url("/setup.exe"), SignedSetup(3), "The setup failed with exit code 3", true},
      {"signed, setup succeeds", server_.Url("/setup.exe"), SignedSetup(0), "", true},
      {"signed, a restart finishes it", server_.Url("/setup.exe"), SignedSetup(3010), "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetMarks();
    server_.SetSetup(c.setup);
    TRecordingView view;
    TStderrCapture stderrText;
    Sequence(view, TrustedSigner()).Run(c.address, true, 0);
    const std::string errText = stderrText.Text();

    EXPECT_TRUE(view.Went(kDownloading));
    EXPECT_EQ(std::filesystem::exists(Path("setup-args")), c.installs);
    if (c.installs) {
      EXPECT_TRUE(view.Went(kInstalling));
      EXPECT_EQ(ReadWholeFile(Path("setup-args")), kSwitches + "\n");
      EXPECT_EQ(Folder(ReadWholeFile(Path("setup-folder"))), Folder(ownFolder));
    }
    EXPECT_EQ(std::count(view.steps.begin(), view.steps.end(), kRestartNotice), c.restart ? 1 : 0);
    // Every line on standard error ends once, with "\n".
    EXPECT_EQ(errText.find('\r'), std::string::npos) << errText;
    if (c.warning.empty()) {
      EXPECT_TRUE(view.warnings.empty());
      EXPECT_EQ(endedWith, std::vector<int>{0});
      EXPECT_FALSE(folderLeftAtEnd) << ownFolder;
      // The product is started, not waited for; a program's start under wine
      // on a busy machine can take many seconds.
      EXPECT_TRUE(WaitUntil([&] { return !ReadWholeFile(Path("product-started")).empty(); }, 60s));
      EXPECT_EQ(Folder(ReadWholeFile(Path("product-started"))), Folder(ProductFolder()));
    } else {
      ASSERT_EQ(view.warnings.size(), 1u);
      EXPECT_EQ(view.warnings[0].substr(0, c.warning.size()), c.warning);
      EXPECT_TRUE(view.Went({"page:start", "promotion:stop", "warn"}));
      EXPECT_NE(errText.find("mini-installer: warning: " + StderrLine(view.warnings[0]) + "\n"), std::string::npos);
      EXPECT_TRUE(endedWith.empty());
      EXPECT_FALSE(std::filesystem::exists(Path("product-started")));
    }
    EXPECT_EQ(SetupFilesLeft(), 0);
  }
}

// A confirmed cancel while the download waits for data ends silently; an
// exit meanwhile stops the download at once (what the sequence then says is
// never seen: the process ends).
TEST_F(InstallSequenceTest, CancelAndExitStopTheDownload) {
  const struct {
    const char* name;
    bool confirmCancel;
    std::vector<std::string> end;
  } cases[] = {
      {"confirmed cancel", true, {"page:start", "promotion:stop", "close"}},
      {"exit", false, {"page:start", "promotion:stop", "warn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.SetSetup("<stall>");
    const int stalledBefore = server_.Stalled();
    TRecordingView view;
    auto sequence = Sequence(view);
    helper_ = std::thread([&] {
      // Acts anyway after the wait, so a download that never came fails the test.
      EXPECT_TRUE(WaitUntil([&] { return server_.Stalled() > stalledBefore; }, 30s));
      loop_.Post([&] {
        if (c.confirmCancel)
          view.ConfirmCancel(view.cancel);
        else
          sequence.StopRunningDownload();
      });
    });
    TStderrCapture stderrText;
    sequence.Run(server_.Url("/setup.exe"), true, 0);
    helper_.join();
    EXPECT_TRUE(view.Went(c.end));
    EXPECT_EQ(view.steps.back(), c.end.back());
    EXPECT_FALSE(view.cancel.IsHooked());
    EXPECT_EQ(SetupFilesLeft(), 0);
  }
}

// A start that arrives inside the download's wait (a key on a start button,
// nested in the running sequence) neither downloads nor asks for a link: one
// download thread, one request for the setup.
TEST_F(InstallSequenceTest, NothingElseStartsWhileTheSequenceRuns) {
  server_.SetSetup("<stall>");
  server_.SetLinkReply("success||" + server_.Url("/setup.exe"));
  const int stalledBefore = server_.Stalled();
  TRecordingView view;
  std::size_t downloadThreads = 0;
  helper_ = std::thread([&] {
    EXPECT_TRUE(WaitUntil([&] { return server_.Stalled() > stalledBefore; }, 30s));
    loop_.Post([&] {
      const std::vector<std::string> before = view.steps;
      Sequence(view).Run(server_.Url("/setup.exe"), true, 0);
      app::TDownloadLinkFlow(view, {server_.Url("/link"), "255", 1}).Proceed([&](const std::string& address) {
        Sequence(view).Run(address, true, 0);
      });
      EXPECT_EQ(view.steps, before) << "a second start showed something";
      downloadThreads = ThreadNames().count("mi-download");
      view.ConfirmCancel(view.cancel);
    });
  });
  Sequence(view).Run(server_.Url("/setup.exe"), true, 0);
  helper_.join();
  EXPECT_EQ(downloadThreads, 1u);
  EXPECT_EQ(server_.Stalled(), stalledBefore + 1) << "setup requests";
  EXPECT_EQ(server_.LinkQuery(), "") << "a link was asked for";
  EXPECT_TRUE(view.Went({"page:start", "promotion:stop", "close"}));
}

// In update mode the buttons of the progress pages are left alone and a
// failure ends on the update offer.
TEST_F(InstallSequenceTest, UpdateModeEndsOnTheUpdateOffer) {
  server_.SetSetup("#!/bin/sh\nexit 0\n");
  TRecordingView view;
  view.updateMode = true;
  Sequence(view).Run(server_.Url("/setup.exe"), false, 0);
  EXPECT_TRUE(view.Went({"page:update", "promotion:stop", "warn"}));
}

#ifdef _WIN32
// A window of this process standing for the running application: it goes
// when asked to close (1221), as the application's does.
class TApplicationWindow {
 public:
  TApplicationWindow() {
    std::promise<HWND> made;
    auto madeWindow = made.get_future();
    thread_ = std::thread([this, &made] {
      threadId_ = ::GetCurrentThreadId();
      HWND window = ::CreateWindowExW(0, L"STATIC", L"application", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
      made.set_value(window);
      MSG message;
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == 1221) {
          ::DestroyWindow(window);
          return;
        }
        ::DispatchMessageW(&message);
      }
    });
    window_ = madeWindow.get();
  }
  ~TApplicationWindow() {
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  unsigned long Id() const { return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window_)); }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
};

// ERROR_ELEVATION_REQUIRED, which mingw's headers lack.
constexpr unsigned long kElevationRequired = 740;

// A per-machine setup on a real PC: the plain start answers 740 (made here
// at the process-start seam, since wine runs everything elevated) and the
// shell's "runas" start follows, which wine runs for real; or the user
// declines its prompt (1223, made at the seam): a clear warning, nothing run,
// and in update mode the closed application started again.
TEST_F(InstallSequenceTest, ElevationTheSetupAsksFor) {
  const struct {
    const char* name;
    unsigned long runAsAnswer;  // 0: the real ShellExecuteExW "runas"
    bool updateMode;
  } cases[] = {
      {"consent given", 0, false},
      {"prompt declined", ERROR_CANCELLED, false},
      {"prompt declined after the application closed", ERROR_CANCELLED, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetMarks();
    server_.SetSetup(SignedSetup(0));
    std::vector<platform::TStartWay> ways;
    platform::SetStartAnswerForTests([&](platform::TStartWay way) -> unsigned long {
      ways.push_back(way);
      return way == platform::TStartWay::kCreateProcess ? kElevationRequired : c.runAsAnswer;
    });
    std::optional<TApplicationWindow> application;
    if (c.updateMode) application.emplace();
    TRecordingView view;
    view.updateMode = c.updateMode;
    TStderrCapture stderrText;
    Sequence(view, TrustedSigner()).Run(server_.Url("/setup.exe"), !c.updateMode,
                                        application ? application->Id() : 0);
    platform::SetStartAnswerForTests({});

    EXPECT_EQ(ways, (std::vector<platform::TStartWay>{platform::TStartWay::kCreateProcess,
                                                      platform::TStartWay::kRunAs}));
    const bool declined = c.runAsAnswer != 0;
    EXPECT_EQ(std::filesystem::exists(Path("setup-args")), !declined);
    if (!declined) {
      EXPECT_EQ(ReadWholeFile(Path("setup-args")), kSwitches + "\n");
      EXPECT_EQ(endedWith, std::vector<int>{0});
      EXPECT_FALSE(folderLeftAtEnd);
    } else {
      EXPECT_EQ(view.warnings, std::vector<std::string>{kDeclined});
      EXPECT_TRUE(view.Went({c.updateMode ? "page:update" : "page:start", "promotion:stop", "warn"}));
      EXPECT_TRUE(endedWith.empty());
      EXPECT_NE(stderrText.Text().find("mini-installer: warning: " + kDeclined + "\n"), std::string::npos);
    }
    // Installed, or the application the update closed: it runs again.
    const bool productStarts = !declined || c.updateMode;
    if (productStarts) {
      EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(Path("product-started")); }, 60s));
    } else {
      EXPECT_FALSE(std::filesystem::exists(Path("product-started")));
    }
    EXPECT_EQ(SetupFilesLeft(), 0);
  }
}
#endif

}  // namespace
}  // namespace mi::test
