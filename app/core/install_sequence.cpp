#include "app/core/install_sequence.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "analytics/tracker.h"
#include "app/core/web_address.h"
#include "platform/exception_class_name.h"
#include "net/downloader.h"
#include "net/memory_file_target.h"
#include "net/url.h"
#include "platform/process.h"
#include "platform/process_exit.h"
#include "platform/registry.h"
#include "platform/sealed_image.h"
#include "platform/temp_files.h"
#include "platform/ui_loop.h"
#include "platform/utf8_path.h"
#include "platform/warning_line.h"
#include "platform/window_message.h"

namespace mi::app {

namespace {

using mi::analytics::GetGoogleAnalyticTracker;
using mi::analytics::TActionTypes;

constexpr const char* kAntivirusHint =
    "If you are using some antivirus program try to turn it off until download is complete.";
constexpr const char* kDeclinedWarning =
    "The installation needs administrator rights, and they were not given: nothing was changed.";
constexpr const char* kRestartNotice = "The installation is complete. Restart the computer to finish it.";
constexpr int kCloseApplicationMessage = 1221;  // WM_USER + 197
// Silent; never restarting the computer by itself, which would lose the
// shop's open work when files were in use; a needed restart said by the
// exit code instead.
const std::vector<std::string> kSetupSwitches = {"/VERYSILENT", "/NORESTART", "/RESTARTEXITCODE=3010"};
// Installed, a restart finishes it (ERROR_SUCCESS_REBOOT_REQUIRED,
// ERROR_SUCCESS_REBOOT_INITIATED; on Linux they arrive as 194 and 105).
bool RestartFinishesInstallation(int exitCode) {
  for (const int code : {3010, 1641}) {
    if (mi::platform::ExitCodeMeans(exitCode, code)) return true;
  }
  return false;
}
// How long the running application may take to close before the setup starts
// anyway.
constexpr auto kApplicationCloseWait = std::chrono::seconds(30);

// Runs the checked setup image on its own thread; the UI thread waits for it
// while handling its messages.
class TInstallThread {
 public:
  TInstallThread(const mi::platform::TSealedImage& image, std::string fileName, std::string folder)
      : image_(image), FFileName(std::move(fileName)), folder_(std::move(folder)) {}

  // UI thread: starts the setup and handles messages until it has ended.
  mi::platform::TResult<mi::platform::TExitCode> RunAndWait() {
    // The name is what the setup sees as argv[0]; what runs is the image.
    std::vector<std::string> argv{FFileName};
    argv.insert(argv.end(), kSetupSwitches.begin(), kSetupSwitches.end());
    mi::platform::RunBesideUiLoop("mi-setup-run",
                                  [&] { result_ = mi::platform::RunImageAndWait(image_, argv, folder_); });
    return result_;
  }

 private:
  const mi::platform::TSealedImage& image_;
  std::string FFileName;
  std::string folder_;
  mi::platform::TResult<mi::platform::TExitCode> result_{mi::platform::TError{"The setup was not run"}};
};

// Asks the running application to close and gives it a bounded time for its
// window to go; true when it was asked.
bool CloseRunningApplication(unsigned long windowId) {
  if (windowId == 0) return false;
  if (const auto posted = mi::platform::PostWindowMessage(windowId, kCloseApplicationMessage); !posted) {
    // The setup still runs: it deals with an application that is still open.
    mi::platform::WriteWarningLine("The running application was not asked to close: " + posted.ErrorText());
    return false;
  }
  mi::platform::RunBesideUiLoop("mi-app-close", [windowId] {
    const auto end = std::chrono::steady_clock::now() + kApplicationCloseWait;
    while (mi::platform::WindowExists(windowId) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  return true;
}

}  // namespace

TInstallSequence::TInstallSequence(IWizardView& view, TInstalledProduct product)
    : view_(view), product_(std::move(product)) {}

std::string TInstallSequence::CreateTempSetupFileName() {
  auto folder = mi::platform::OwnTempFolder();
  if (!folder) throw std::runtime_error(folder.ErrorText());
  auto file = mi::platform::CreateUniqueTempFile(*folder, "qx_");
  if (!file) throw std::runtime_error(file.ErrorText());
  // Only the unique name is wanted: the setup is never written there.
  std::error_code removed;
  std::filesystem::remove(mi::platform::Utf8Path(*file), removed);
  std::string path = *file;
  const auto dot = path.rfind('.');
  return path.substr(0, dot) + ".exe";
}

void TInstallSequence::Run(const std::string& address, bool hookCancelButtons, unsigned long closeWindowId) {
  TOperationGate::TTurn turn(view_.Operation());
  if (!turn) return;
  // Whatever goes wrong once the download page shows, the user gets the
  // start pages back and is told why.
  try {
    RunSteps(address, hookCancelButtons, closeWindowId);
  } catch (const std::exception& e) {
    GetGoogleAnalyticTracker().SendException(mi::platform::ExceptionClassName(e));
    const std::string what = e.what();
    // An empty text would end the program silently.
    ReturnToStartPage(view_, what.empty() ? "The installation failed" : what);
  }
}

void TInstallSequence::RunSteps(const std::string& address, bool hookCancelButtons, unsigned long closeWindowId) {
  view_.StartPromotion();
  view_.StartProgress("Downloading");
  view_.ShowPage(TWizardPage::kProgress);

  // The setup never touches the disk: it is downloaded into memory and run
  // from there under this name.
  const std::string path = CreateTempSetupFileName();
  mi::net::TMemoryFileTarget download;

  std::string errorText;
  if (!IsWebAddress(address)) {
    // Only http and https are fetched; anything else never reaches the transport.
    errorText = "The download address is not an http or https address";
  } else {
    // The downloader lives for this step only; it is known while it runs,
    // so a confirmed exit can stop it.
    mi::net::TDownloader downloader(address, download);
    downloader_ = &downloader;
    struct TForget {
      mi::net::TDownloader*& field;
      ~TForget() { field = nullptr; }
    } forget{downloader_};
    downloader.SetRetryTimeout(30)
        .SetProgressCallback([this](mi::net::TProgressSender& sender, std::int32_t total, std::int32_t readed) {
          ShowTransferProgress(view_, sender, total, readed);
        })
        .SetErrorStr(&errorText);
    if (hookCancelButtons)
      downloader.SetCancelBtn(view_.CancelButton()).SetCancelMarqBtn(view_.MarqueeCancelButton());
    downloader.StartDownload();
  }

  // The download goes before the start pages show: a warning waits for the user.
  auto giveUp = [&download, this](const std::string& warning) {
    download.Discard();
    ReturnToStartPage(view_, warning);
  };
  if (view_.CancelPressed()) {
    giveUp("");
    return;
  }
  const std::string failure = mi::net::TrimBlanks(errorText);
  if (!failure.empty()) {
    GetGoogleAnalyticTracker().SendEvent(TActionTypes::atMiniInstaller, "User_downloaded_QX_fail");
    giveUp(std::string(kAntivirusHint) + "\r\n" + failure);
    return;
  }

  GetGoogleAnalyticTracker().SendEvent(TActionTypes::atMiniInstaller, "User_downloaded_QX_success");
  const auto verdict = VerifySetupFile(download);
  if (!verdict.empty()) {
    giveUp("The downloaded setup failed verification and was deleted.\r\n" + verdict);
    return;
  }
  // Only now that the new setup is known good may the running one go.
  const bool closedApplication = CloseRunningApplication(closeWindowId);
  const TSetupRun run = RunSetup(*download.Image(), path);
  // The setup has ended: its file goes now, before the process may end, so
  // nothing of it is left behind.
  download.Discard();
  if (run.installed) {
    if (run.restartNeeded) view_.Inform(kRestartNotice);
    LaunchInstalledProduct();
    mi::platform::RemoveOwnTempFolder();
    mi::platform::EndProcess(0);
    return;
  }
  // The user closed nothing and got nothing new: the application they had
  // open starts again, as it is installed.
  if (closedApplication) LaunchInstalledProduct();
  giveUp(run.declined ? kDeclinedWarning : run.errorText);
}

void TInstallSequence::StopRunningDownload() {
  if (downloader_) downloader_->StopDownload();
}

std::string TInstallSequence::VerifySetupFile(mi::net::TMemoryFileTarget& download) {
  auto& image = download.Image();
  if (!image) return "The setup was not downloaded";
  // A signature the digest could not follow means hashing the whole setup;
  // the window keeps answering meanwhile.
  mi::platform::TStatus verdict;
  const auto policy = product_.signaturePolicy;
  // The "Installing" page comes while the check runs: queued first, it is
  // handled once the check's thread has started, and before its end is.
  mi::platform::UiLoop().Post([this] {
    view_.ShowPage(TWizardPage::kMarquee);
    view_.SetMarqueeText("Installing");
    view_.SetCancelPressed(false);
    view_.HideMarqueeCancel();
  });
  mi::platform::RunBesideUiLoop("mi-setup-check", [&] {
    verdict = image->SealWritten();
    if (verdict) verdict = image->VerifyAndKeepSignedContent(policy, download.Digest());
  });
  if (verdict) return {};
  return verdict.ErrorText().empty() ? "The signature is not valid" : verdict.ErrorText();
}

TInstallSequence::TSetupRun TInstallSequence::RunSetup(const mi::platform::TSealedImage& image,
                                                      const std::string& fileName) {
  TSetupRun outcome;
  std::string& errorText = outcome.errorText;
  try {
    // The setup works in its own private folder, not in ours (Downloads,
    // as a rule), which would join its DLL search.
    const auto folder = mi::platform::OwnTempFolder();
    if (!folder) throw std::runtime_error(folder.ErrorText());
    const auto run = TInstallThread(image, fileName, *folder).RunAndWait();
    if (!run) {
      outcome.declined = mi::platform::StartWasDeclined(run.Error());
      errorText = "The setup could not be started: " + run.ErrorText();
    } else if (!*run) {
      errorText = run->ErrorText();
    } else if (RestartFinishesInstallation(**run)) {
      outcome.restartNeeded = true;
    } else if (**run != 0) {
      errorText = "The setup failed with exit code " + std::to_string(**run);
    }
  } catch (const std::exception& e) {
    GetGoogleAnalyticTracker().SendException(mi::platform::ExceptionClassName(e));
    errorText = e.what();
    if (mi::net::TrimBlanks(errorText).empty()) errorText = "The setup failed";
    return outcome;
  }
  outcome.installed = mi::net::TrimBlanks(errorText).empty();
  return outcome;
}

bool TInstallSequence::RunSetupAndWait(const mi::platform::TSealedImage& image, const std::string& fileName,
                                       std::string& errorText) {
  TSetupRun run = RunSetup(image, fileName);
  errorText = std::move(run.errorText);
  return run.installed;
}

void TInstallSequence::LaunchInstalledProduct() {
  const std::string keyPath =
      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product_.setupAppId + "_is1";
  // The setup has done its work; an application that does not start is
  // only worth a line for whoever looks into it.
  const auto key = mi::platform::OpenKeyReadOnly(product_.registryFolder, keyPath);
  const auto appPath = key ? key->ReadString("Inno Setup: App Path") : std::nullopt;
  if (!appPath) {
    mi::platform::WriteWarningLine("The installed application was not started: its uninstall entry names no folder");
    return;
  }
  // The folder separator of this platform joins the folder and the file.
  const std::string exe = *appPath + "/" + product_.exeName;
  std::error_code statError;
  if (!std::filesystem::is_regular_file(mi::platform::Utf8Path(exe), statError)) {
    mi::platform::WriteWarningLine("The installed application was not found: " + exe);
    return;
  }
  // In its own folder, where it looks for its files and DLLs; not in ours.
  if (const auto started = mi::platform::StartProcess({exe}, *appPath); !started)
    mi::platform::WriteWarningLine("The installed application could not be started: " + started.ErrorText());
}

}  // namespace mi::app
