#include "app/core/install_sequence.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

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
#include "platform/warning_line.h"
#include "platform/window_message.h"

namespace mi::app {

namespace {

using mi::analytics::GetGoogleAnalyticTracker;
using mi::analytics::TActionTypes;

constexpr const char* kAntivirusHint =
    "If you are using some antivirus program try to turn it off until download is complete.";
constexpr int kCloseApplicationMessage = 1221;  // WM_USER + 197
// How long the running application may take to close before the setup starts
// anyway.
constexpr auto kApplicationCloseWait = std::chrono::seconds(30);

// Runs the checked setup image on its own thread; the UI thread waits for it
// while handling its messages.
class TInstallThread {
 public:
  TInstallThread(const mi::platform::TSealedImage& image, std::string fileName)
      : image_(image), FFileName(std::move(fileName)) {}

  // UI thread: starts the setup and handles messages until it has ended.
  mi::platform::TResult<mi::platform::TExitCode> RunAndWait() {
    // The name is what the setup sees as argv[0]; what runs is the image.
    mi::platform::RunBesideUiLoop(
        "mi-setup-run", [this] { result_ = mi::platform::RunImageAndWait(image_, {FFileName, "/VERYSILENT"}); });
    return result_;
  }

 private:
  const mi::platform::TSealedImage& image_;
  std::string FFileName;
  mi::platform::TResult<mi::platform::TExitCode> result_{mi::platform::TError{"The setup was not run"}};
};

// Asks the running application to close and gives it a bounded time for its
// window to go.
void CloseRunningApplication(unsigned long windowId) {
  if (windowId == 0) return;
  if (const auto posted = mi::platform::PostWindowMessage(windowId, kCloseApplicationMessage); !posted) {
    // The setup still runs: it deals with an application that is still open.
    mi::platform::WriteWarningLine("The running application was not asked to close: " + posted.ErrorText());
    return;
  }
  mi::platform::RunBesideUiLoop("mi-app-close", [windowId] {
    const auto end = std::chrono::steady_clock::now() + kApplicationCloseWait;
    while (mi::platform::WindowExists(windowId) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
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
  std::filesystem::remove(*file, removed);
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
  view_.ShowPage(TWizardPage::kMarquee);
  view_.SetMarqueeText("Installing");
  view_.SetCancelPressed(false);
  view_.HideMarqueeCancel();

  const auto verdict = VerifySetupFile(download);
  if (!verdict.empty()) {
    giveUp("The downloaded setup failed verification and was deleted.\r\n" + verdict);
    return;
  }
  // Only now that the new setup is known good may the running one go.
  CloseRunningApplication(closeWindowId);
  std::string setupError;
  if (RunSetupAndWait(*download.Image(), path, setupError)) {
    LaunchInstalledProduct();
    mi::platform::RemoveOwnTempFolder();
    mi::platform::EndProcess(0);
    return;
  }
  giveUp(setupError);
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
  mi::platform::RunBesideUiLoop("mi-setup-check", [&] {
    verdict = image->SealWritten();
    if (verdict) verdict = image->VerifyAndKeepSignedContent(policy, download.Digest());
  });
  if (verdict) return {};
  return verdict.ErrorText().empty() ? "The signature is not valid" : verdict.ErrorText();
}

bool TInstallSequence::RunSetupAndWait(const mi::platform::TSealedImage& image, const std::string& fileName,
                                       std::string& errorText) {
  try {
    const auto run = TInstallThread(image, fileName).RunAndWait();
    if (!run)
      errorText = "The setup could not be started: " + run.ErrorText();
    else if (!*run)
      errorText = run->ErrorText();
    else if (**run != 0)
      errorText = "The setup failed with exit code " + std::to_string(**run);
  } catch (const std::exception& e) {
    GetGoogleAnalyticTracker().SendException(mi::platform::ExceptionClassName(e));
    errorText = e.what();
    return false;
  }
  return mi::net::TrimBlanks(errorText).empty();
}

void TInstallSequence::LaunchInstalledProduct() {
  const std::string keyPath =
      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product_.setupAppId + "_is1";
  const auto key = mi::platform::OpenKeyReadOnly(product_.registryFolder, keyPath);
  if (!key) return;
  const auto appPath = key->ReadString("Inno Setup: App Path");
  if (!appPath) return;
  // The folder separator of this platform joins the folder and the file.
  const std::string exe = *appPath + "/" + product_.exeName;
  std::error_code statError;
  if (std::filesystem::is_regular_file(exe, statError)) {
    // The setup has done its work; an application that does not start is
    // only worth a line for whoever looks into it.
    if (const auto started = mi::platform::StartProcess({exe}); !started)
      mi::platform::WriteWarningLine("The installed application could not be started: " + started.ErrorText());
  }
}

}  // namespace mi::app
