// The Windows program: the wizard window and what the process sets up
// around it, in the order the other platform's program does.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analytics/hardware_id_prefetch.h"
#include "analytics/tracker.h"
#include "app/win32/credentials_dialog.h"
#include "app/win32/main_window.h"
#include "app/win32/wizard_ids.h"
#include "cobranding/installer_cobranding.h"
#include "diag/version_text.h"
#include "net/credentials.h"
#include "net/credentials_store.h"
#include "net/failure_report.h"
#include "platform/app_exception_event.h"
#include "platform/command_line.h"
#include "platform/dll_search.h"
#include "platform/early_work.h"
#include "platform/installer_lock.h"
#include "platform/process_exit.h"
#include "platform/temp_files.h"
#include "platform/ui_loop.h"
#include "platform/warning_line.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_ui_loop.h"
#include "platform/window_message.h"
#include "promo/adds_downloader.h"

namespace {

// Split by CommandLineToArgvW's rules, without the shell's DLLs, which the
// start would otherwise load for this alone.
std::vector<std::string> Arguments() {
  std::vector<std::string> params = mi::platform::SplitCommandLine(mi::platform::Narrow(::GetCommandLineW()));
  if (!params.empty()) params.erase(params.begin());
  return params;
}

// A second start while an installer runs: its wizard comes to the front
// (it may still be making its window).
void BringRunningWizardForward() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (HWND wizard = ::FindWindowW(mi::app::kWizardClass, nullptr)) {
      const auto id = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(wizard));
      if (const auto shown = mi::platform::ActivateWindow(id); !shown)
        mi::platform::WriteWarningLine("The running installer was not brought to the front: " + shown.ErrorText());
      return;
    }
    ::Sleep(100);
  }
}

int Fail(const std::string& text) {
  mi::platform::WriteWarningLine(text);
  return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  // Before anything can load a DLL by name from the folder the program was
  // started in (Downloads, as a rule).
  if (const auto restricted = mi::platform::RestrictDllSearchToSystem(); !restricted)
    return Fail("The DLL search cannot be restricted: " + restricted.ErrorText());

  std::vector<std::string> params = Arguments();
  if (params.size() == 1 && params[0] == "--version") {
    std::printf("%s\n", mi::diag::GetFileVersionText("", true).c_str());
    return 0;
  }
  // One installer at a time for the user: what a second would do, the
  // running one is doing.
  if (!mi::platform::TakeInstallerLock()) {
    BringRunningWizardForward();
    return 0;
  }
  // The display driver is set up on this thread before any worker can load
  // DLLs that need it (WMI's video query loads Direct3D): under wine a worker
  // that did so first, holding the loader lock, deadlocked with this thread.
  if (HDC screen = ::GetDC(nullptr)) ::ReleaseDC(nullptr, screen);
  // The transport reports its workers' failures through this hook.
  mi::net::ExchangeFailureReporter(
      [](const std::string& tag) { mi::analytics::GetGoogleAnalyticTracker().SendException(tag); });
  // On the second core while the window is made on this one: the partner's
  // branding for the first page's logo.
  mi::platform::TEarlyWork earlyWork("mi-early-work", {[] { mi::cobranding::GetInstallerCobranding(); }});

  auto loop = mi::platform::TWin32UiLoop::Create();
  if (!loop) return Fail(loop.ErrorText());
  mi::platform::SetUiLoop(loop->get());
  // The ad fetch belongs to the process and starts once the window is up.
  mi::promo::GetAddsDownloader();
  // A 401 or 407 asks the user; what they give lives in memory only and is
  // wiped as the process ends.
  mi::net::SetCredentialsPrompt(&mi::app::AskForCredentials);
  mi::platform::SetProcessEnder([](int exitCode) {
    mi::net::ForgetAllCredentials();
    std::fflush(nullptr);
    std::_Exit(exitCode);
  });
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);

  mi::app::TMainWindow window(std::move(params));
  if (const auto made = window.Create(); !made) return Fail(made.ErrorText());
  (*loop)->SetMessageFilter([&window](MSG& message) { return window.PreTranslateMessage(message); });
  ::ShowWindow(window.Handle(), showCommand);
  ::UpdateWindow(window.Handle());
  // The hardware fingerprint the tracker needs, on a thread of its own once
  // the window is up: its management queries load much (Direct3D, the
  // spooler) that would slow the window's making beside it.
  mi::analytics::StartHardwareIdTextEarly();
  // Setup files of installers that were killed (running ones hold a lock),
  // once the window is up: nothing before the download needs the space.
  (*loop)->Post([] { mi::platform::RemoveStaleTempFolders(); });

  while (!(*loop)->QuitRequested()) {
    try {
      (*loop)->HandleOneMessage();
    } catch (...) {
      // A posted call's or a timer's exception: the same event as a window
      // procedure's, and the loop goes on.
      if (!mi::platform::DeliverAppException())
        mi::platform::WriteWarningLine("An error escaped the UI loop before the exception event was set");
    }
  }
  // The fetch threads hand their ads over through this loop: they end
  // before it goes.
  mi::promo::GetAddsDownloader().StopFetches();
  (*loop)->SetMessageFilter(nullptr);
  return *(*loop)->QuitRequested();
}
