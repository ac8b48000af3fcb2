#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "analytics/tracker.h"
#include "platform/exception_class_name.h"
#include "app/base_main_form.h"
#include "app/core/web_address.h"
#include "app/core/window_handle.h"
#include "net/downloader.h"
#include "net/requester.h"
#include "net/url.h"
#include "net/win_inet_error.h"
#include "platform/code_signature.h"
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

void DeleteFileIfExists(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

// Deletes the setup file on every way out of the sequence.
class TSetupFileGuard {
 public:
  explicit TSetupFileGuard(std::string path) : path_(std::move(path)) {}
  ~TSetupFileGuard() { DeleteFileIfExists(path_); }
  TSetupFileGuard(const TSetupFileGuard&) = delete;
  TSetupFileGuard& operator=(const TSetupFileGuard&) = delete;

 private:
  std::string path_;
};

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

std::string TfmBaseMainForm::CreateTempSetupFileName() {
  auto folder = mi::platform::OwnTempFolder();
  if (!folder) throw std::runtime_error(folder.ErrorText());
  auto file = mi::platform::CreateUniqueTempFile(*folder, "qx_");
  if (!file) throw std::runtime_error(file.ErrorText());
  DeleteFileIfExists(*file);
  std::string path = *file;
  const auto dot = path.rfind('.');
  return path.substr(0, dot) + ".exe";
}

void TfmBaseMainForm::RunInstallSequence(const std::string& address, bool hookCancelButtons,
                                         unsigned long closeWindowId) {
  // Whatever goes wrong once the download page shows, the user gets the
  // start pages back and is told why.
  try {
    RunInstallSteps(address, hookCancelButtons, closeWindowId);
  } catch (const std::exception& e) {
    GetGoogleAnalyticTracker().SendException(mi::platform::ExceptionClassName(e));
    const std::string what = e.what();
    // An empty text would end the program silently.
    ReturnToStartPage(what.empty() ? "The installation failed" : what);
  }
}

void TfmBaseMainForm::RunInstallSteps(const std::string& address, bool hookCancelButtons,
                                      unsigned long closeWindowId) {
  StartPromotion();
  prMain->SetValue(0);
  lbProcess->SetLabel("Downloading");
  ShowBottomPage(tsProgress);

  const std::string path = CreateTempSetupFileName();
  TSetupFileGuard setupFile(path);

  std::string errorText;
  if (!IsWebAddress(address)) {
    // Only http and https are fetched; anything else never reaches the transport.
    errorText = "The download address is not an http or https address";
  } else {
    // The downloader lives for this step only; the window sees it while it
    // runs, so a confirmed exit can stop it.
    mi::net::TDownloader downloader(address, path);
    FDownloader = &downloader;
    struct TForget {
      mi::net::TDownloader*& field;
      ~TForget() { field = nullptr; }
    } forget{FDownloader};
    downloader.SetRetryTimeout(30)
        .SetProgressCallback([this](mi::net::TProgressSender& sender, std::int32_t total,
                                    std::int32_t readed) { OnTransferProgress(sender, total, readed); })
        .SetErrorStr(&errorText);
    if (hookCancelButtons) downloader.SetCancelBtn(FCancelButton).SetCancelMarqBtn(FCancelMargButton);
    downloader.StartDownload();
  }

  // The file goes before the start pages show: a warning waits for the user.
  auto giveUp = [&path, this](const std::string& warning) {
    DeleteFileIfExists(path);
    ReturnToStartPage(warning);
  };
  if (FCancelPressed) {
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
  ShowBottomPage(tsProgressMarq);
  lbProgressMarguee->SetLabel("Installing");
  FCancelPressed = false;
  FCancelMargButton->Hide();
  FitPageHeights();  // the marquee page may have been active already, at its taller height

  mi::platform::TSealedImage image;
  const auto verdict = VerifySetupFile(path, image);
  if (!verdict.empty()) {
    giveUp("The downloaded setup failed verification and was deleted.\r\n" + verdict);
    return;
  }
  // Only now that the new setup is known good may the running one go.
  CloseRunningApplication(closeWindowId);
  std::string setupError;
  if (RunSetupAndWait(image, path, setupError)) {
    LaunchInstalledProduct();
    DeleteFileIfExists(path);
    mi::platform::RemoveOwnTempFolder();
    mi::platform::EndProcess(0);
    return;
  }
  giveUp(setupError);
}

std::string TfmBaseMainForm::VerifySetupFile(const std::string& fileName, mi::platform::TSealedImage& image) {
  // A large setup takes a moment to copy and hash; the window keeps answering
  // meanwhile.
  mi::platform::TStatus verdict;
  const auto policy = SignaturePolicy();
  mi::platform::RunBesideUiLoop("mi-setup-check", [&] {
    auto loaded = mi::platform::TSealedImage::Load(fileName);
    // The file on disk is done with: what runs is the sealed copy.
    DeleteFileIfExists(fileName);
    if (!loaded) {
      verdict = loaded.Status();
      return;
    }
    image = std::move(loaded).Value();
    verdict = image.VerifyAndKeepSignedContent(policy);
  });
  if (verdict) return {};
  return verdict.ErrorText().empty() ? "The signature is not valid" : verdict.ErrorText();
}

mi::platform::TSignaturePolicy TfmBaseMainForm::SignaturePolicy() const {
  return mi::platform::TSignaturePolicy::FromBuildSettings();
}

bool TfmBaseMainForm::RunSetupAndWait(const mi::platform::TSealedImage& image, const std::string& fileName,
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

void TfmBaseMainForm::LaunchInstalledProduct() {
  const std::string keyPath =
      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + GetSetupAppId() + "_is1";
  const auto key = mi::platform::OpenKeyReadOnly(RegistryFolder(), keyPath);
  if (!key) return;
  const auto appPath = key->ReadString("Inno Setup: App Path");
  if (!appPath) return;
  // The folder separator of this platform joins the folder and the file.
  const std::string exe = *appPath + "/" + GetProductExeName();
  struct stat st{};
  if (::stat(exe.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // The setup has done its work; an application that does not start is
    // only worth a line for whoever looks into it.
    if (const auto started = mi::platform::StartProcess({exe}); !started)
      mi::platform::WriteWarningLine("The installed application could not be started: " + started.ErrorText());
  }
}

std::string TfmBaseMainForm::RegistryFolder() const { return mi::platform::RegistryFolder(); }

void TfmBaseMainForm::OnTransferProgress(mi::net::TProgressSender& sender, std::int32_t totalSize,
                                         std::int32_t readed) {
  auto showRetry = [this](int timeout, int index) {
    ShowBottomPage(tsProgressMarq);
    lbProgressMarguee->SetLabel(
        wxString::Format("Unable to connect. Retrying for %d seconds...", timeout - index));
  };
  if (totalSize > 0 && readed > 0) {
    ShowBottomPage(tsProgress);
    prMain->SetRange(totalSize);
    prMain->SetValue(readed);
  } else if (auto* downloader = dynamic_cast<mi::net::TDownloader*>(&sender)) {
    showRetry(downloader->GetRetryTimeout(), downloader->GetRetryIndex());
  } else if (auto* requester = dynamic_cast<mi::net::TRequester*>(&sender)) {
    showRetry(requester->GetRetryTimeout(), requester->GetRetryIndex());
  }
  // Repaint now; input stays queued for the wait that called us.
  if (auto* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

void TfmBaseMainForm::btUpdateUpdateBottomClick() {
  // The application is asked to close once the new setup has passed its
  // check, so a failed download leaves it running.
  RunInstallSequence(ParamStr(2), false, ParseWindowHandle(ParamStr(4)));
}

void TfmBaseMainForm::StopRunningDownload() {
  if (FDownloader) FDownloader->StopDownload();
}

}  // namespace mi::app
