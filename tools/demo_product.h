#pragma once

// The demo product that demo-setup installs and demo-app is: its names, and
// the folders and logs the two programs share with the tests.

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace mi::tools {

inline constexpr const char* kDemoAppId = "{3B7E2C11-5A90-4F6D-8C42-0D19E6A7F250}";
inline constexpr const char* kDemoAppExeName = "Cartora_Manager.exe";
inline constexpr const char* kDemoAppDisplayName = "Merquill for Cartora";
inline constexpr const char* kDemoAppVersion = "3.0";
// Below the data folder; the space in it is on purpose.
inline constexpr const char* kDemoInstallSubfolder = "Merquill Apps/Cartora Manager";

// $XDG_DATA_HOME (when absolute) or ~/.local/share, then "mini-installer-demo".
// On Windows %MI_DEMO_DATA% (tests name a folder the Linux side reads), or
// %LOCALAPPDATA%\mini-installer-demo.
inline std::filesystem::path DemoDataFolder() {
#ifdef _WIN32
  if (const char* folder = std::getenv("MI_DEMO_DATA"); folder && *folder) return folder;
  const char* local = std::getenv("LOCALAPPDATA");
  return std::filesystem::path(local ? local : "C:\\") / "mini-installer-demo";
#else
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "mini-installer-demo";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : "/") / ".local/share/mini-installer-demo";
#endif
}

// The installer the application starts when no --installer names one:
// $MI_DEMO_INSTALLER, set by scripts/demo.sh. Not built in, so that the
// program compiles the same in every checkout (and the compiler cache holds it).
inline std::string DemoInstallerFromEnvironment() {
  const char* installer = std::getenv("MI_DEMO_INSTALLER");
  return installer ? installer : "";
}

inline std::filesystem::path DemoInstallFolder() {
  return (DemoDataFolder() / kDemoInstallSubfolder).make_preferred();
}

// Appends "<local time> pid=<pid> <line>" to a log in the data folder, which
// tests read to see that a program ran. A log that cannot be written is no
// reason to fail the run: the line is dropped.
inline void AppendDemoLog(const char* logName, std::string_view line) {
  std::error_code ignored;
  std::filesystem::create_directories(DemoDataFolder(), ignored);
  std::ofstream log(DemoDataFolder() / logName, std::ios::app);
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char stamp[32] = "";
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
#ifdef _WIN32
  const int pid = _getpid();
#else
  const int pid = getpid();
#endif
  log << stamp << " pid=" << pid << " " << line << "\n";
}

}  // namespace mi::tools
