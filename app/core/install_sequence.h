#pragma once

#include <string>

#include "app/core/wizard_view.h"
#include "platform/code_signature.h"

namespace mi::net {
class TDownloader;
class TMemoryFileTarget;
}
namespace mi::platform {
class TSealedImage;
}

namespace mi::app {

// What the sequence needs to know of the product it installs.
struct TInstalledProduct {
  std::string setupAppId;      // the setup's id in the uninstall key
  std::string exeName;         // the program started after the setup
  std::string registryFolder;  // the registry files that stand for HKEY_LOCAL_MACHINE
  mi::platform::TSignaturePolicy signaturePolicy;
};

// From the setup's address to the installed product: download with the
// gauge, signature check, silent setup, start of the product and the end of
// the program; any failure returns to the start pages saying why.
class TInstallSequence {
 public:
  TInstallSequence(IWizardView& view, TInstalledProduct product);

  // closeWindowId: the running application's window, asked to close once the
  // setup has passed its check (0: none). Nothing happens while another
  // operation runs.
  void Run(const std::string& address, bool hookCancelButtons, unsigned long closeWindowId);
  // Stops the download in progress, if any, before the process ends.
  void StopRunningDownload();

  // A new path "qx_<hex>.exe" in the installer's own temporary folder, the
  // name the setup is run under; no file is there.
  static std::string CreateTempSetupFileName();
  // Empty when the downloaded setup carries a valid signature of the
  // expected signer, otherwise why not. Its memory file is sealed before the
  // check, which takes the digest made as it arrived; once accepted it holds
  // only the signed content.
  std::string VerifySetupFile(mi::net::TMemoryFileTarget& download);
  // How a setup run ended: installed (exit code 0, or a restart finishes
  // it); declined: the user refused the administrator prompt it asked for.
  struct TSetupRun {
    bool installed = false;
    bool restartNeeded = false;
    bool declined = false;
    std::string errorText;  // why not installed
  };
  // Runs the checked image silently (fileName is the name it is given) in
  // the installer's own folder and waits.
  static TSetupRun RunSetup(const mi::platform::TSealedImage& image, const std::string& fileName);
  // The same; true when installed.
  static bool RunSetupAndWait(const mi::platform::TSealedImage& image, const std::string& fileName,
                              std::string& errorText);
  // Starts the product from the folder its uninstall entry names, in that
  // folder; a warning line when it cannot.
  void LaunchInstalledProduct();

 private:
  void RunSteps(const std::string& address, bool hookCancelButtons, unsigned long closeWindowId);

  IWizardView& view_;
  TInstalledProduct product_;
  mi::net::TDownloader* downloader_ = nullptr;
};

}  // namespace mi::app
