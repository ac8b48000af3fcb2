/*
 * Shows a small application window that starts an installer and closes when told to by a window
 * message. StartWatching must run before StartInstaller, because it learns the window id that goes
 * onto the installer's command line. A message with the closing number sent to that window arrives
 * in OnWindowMessage, which queues the close. Each step is written to the demo log, and the status
 * line tells the user how the start went.
 */
#include "tools/demo-app/manager_frame.h"

#include <sys/stat.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "tools/demo-app/window_message_watch.h"
#include "tools/demo_product.h"

namespace mi::tools {
namespace {

constexpr long kCloseMessage = 1221;
constexpr const char* kLogName = "demo-app.log";

// Follows the link to the running executable, so the result does not depend on the working
// directory. Empty when the link cannot be read.
std::filesystem::path OwnFolder() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

// When this copy was written: after an update it is the update's time.
std::string OwnFileTime() {
  // stat follows the link, so this is the modification time of the executable itself, shown in
  // local time.
  struct stat status {};
  if (stat("/proc/self/exe", &status) != 0) return "unknown";
  char text[32] = "";
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&status.st_mtime));
  return text;
}

}  // namespace

TManagerFrame::TManagerFrame(TDemoAppOptions options)
    : wxFrame(nullptr, wxID_ANY, "Cartora Manager", wxDefaultPosition, wxSize(520, 240)),
      options_(std::move(options)) {
  // The wxWidgets parent windows own their children and the panel owns its sizer, so nothing made
  // here is deleted by hand; status_ is only a pointer to a label the panel owns.
  auto* panel = new wxPanel(this);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* title = new wxStaticText(panel, wxID_ANY, std::string("Cartora Manager ") + kDemoAppVersion);
  title->SetFont(title->GetFont().Scaled(1.5f).Bold());
  column->Add(title, 0, wxALL, 12);
  column->Add(new wxStaticText(panel, wxID_ANY, "Installed in: " + OwnFolder().string()), 0,
              wxLEFT | wxRIGHT, 12);
  column->Add(new wxStaticText(panel, wxID_ANY, "Installed at: " + OwnFileTime()), 0,
              wxLEFT | wxRIGHT | wxTOP, 12);
  auto* check = new wxButton(panel, wxID_ANY, "Check for updates");
  check->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartInstaller(); });
  column->Add(check, 0, wxALL, 12);
  status_ = new wxStaticText(panel, wxID_ANY, "");
  column->Add(status_, 0, wxLEFT | wxRIGHT, 12);
  panel->SetSizer(column);
}

void TManagerFrame::StartWatching() {
  // The native handle belongs to a window that has been shown, hence the call after Show. Until
  // then windowId_ is 0.
  windowId_ = X11WindowIdOf(GetHandle());
  WatchWindowMessages(GetHandle(), [this](long message) { OnWindowMessage(message); });
  AppendDemoLog(kLogName, "started window=" + std::to_string(windowId_) + " version=" +
                              kDemoAppVersion + " folder=\"" + OwnFolder().string() + "\"");
  // std::endl flushes, so a program reading this output through a pipe gets the id at once.
  std::cout << "demo-app window " << windowId_ << std::endl;
}

void TManagerFrame::OnWindowMessage(long message) {
  if (message != kCloseMessage) {
    AppendDemoLog(kLogName, "ignored message " + std::to_string(message));
    return;
  }
  AppendDemoLog(kLogName, "closing on 1221");
  // DEMO_APP_CLOSE_DELAY_MS: a slow application, for tests of who waits for whom.
  const char* delay = std::getenv("DEMO_APP_CLOSE_DELAY_MS");
  // Unset or not a number gives 0, and a value of 0 or less means no wait.
  const int delayMs = delay ? std::atoi(delay) : 0;
  // Not from inside the window's own event filter.
  CallAfter([this, delayMs] {
    // Sleeps on the GUI thread, so the window does not react during the delay, just like a busy
    // application.
    if (delayMs > 0) wxMilliSleep(static_cast<unsigned long>(delayMs));
    AppendDemoLog(kLogName, "closed");
    // true forces the close: a close handler cannot veto it.
    Close(true);
  });
}

void TManagerFrame::StartInstaller() {
  if (options_.installer.empty()) {
    AppendDemoLog(kLogName, "no installer: give --installer or set MI_DEMO_INSTALLER");
    status_->SetLabel("No installer to start: give --installer or set MI_DEMO_INSTALLER");
    return;
  }
  // The arguments go by position, so an empty address or version is still passed as an empty
  // string and the window id stays last.
  std::vector<std::string> args = {options_.installer, "/update", options_.address,
                                   options_.newVersion, std::to_string(windowId_)};
  std::string line = "starting installer";
  std::vector<const char*> argv;
  for (const auto& arg : args) {
    // These pointers reach into the strings of args, which must stay unchanged until wxExecute has
    // returned. The closing nullptr marks the end of the list.
    argv.push_back(arg.c_str());
    line += " \"" + arg + "\"";
  }
  argv.push_back(nullptr);
  AppendDemoLog(kLogName, line);
  // An argument vector, never a shell; the installer outlives this window.
  long pid = wxExecute(argv.data(), wxEXEC_ASYNC);
  // An asynchronous wxExecute returns the process id, so this tells only that the installer was
  // started, not how it ended.
  if (pid <= 0) {
    AppendDemoLog(kLogName, "cannot start the installer " + options_.installer);
    status_->SetLabel("Cannot start the installer " + options_.installer);
    return;
  }
  AppendDemoLog(kLogName, "installer pid=" + std::to_string(pid));
  status_->SetLabel("Looking for updates...");
}

}  // namespace mi::tools
