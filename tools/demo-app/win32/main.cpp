// demo-app.exe: the installed application stand-in on Windows, a plain Win32
// window. It closes on window message 1221; its button starts the installer
// in update mode with this window's handle.
//   demo-app [--update-now] [--installer PATH] [--address URL] [--new-version V]
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/win32/wide_text.h"
#include "tools/demo_product.h"

namespace {

using namespace mi::tools;

// 1221 lies in the range that starts at WM_USER (1024), so no system message shares it; a sender
// has to use the same number.
constexpr UINT kCloseMessage = 1221;
constexpr const char* kLogName = "demo-app.log";
// Comes back in the low word of wParam with WM_COMMAND. The static labels keep id 0, so they can't
// be taken for the button.
constexpr int kCheckButtonId = 1;

// The defaults are filled in when gOptions is constructed, before wWinMain runs; ReadOptions then
// overwrites only what the command line names.
struct TOptions {
  bool updateNow = false;  // start the installer once the window shows
  std::string installer = DemoInstallerFromEnvironment();
  std::string address = MI_DEMO_SETUP_ADDRESS;  // where the new setup lies
  std::string newVersion = "3.1";
};

TOptions gOptions;
// Null until WM_CREATE has built the controls; SetStatus relies on it.
HWND gStatus = nullptr;

std::filesystem::path OwnPath() {
  wchar_t path[MAX_PATH * 4] = L"";
  // The returned length, not a terminator, bounds the string. The buffer holds 260 * 4 = 1040 wide
  // characters, and a failed call returns 0, which gives an empty path.
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  return std::filesystem::path(std::wstring(path, length));
}

// When this copy was written: after an update it is the update's time.
std::string OwnFileTime() {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  SYSTEMTIME utc{}, local{};
  // Each call feeds the next: file time, then UTC fields, then local fields. The first failure
  // ends the chain, so a half-filled time is never formatted.
  if (!GetFileAttributesExW(OwnPath().c_str(), GetFileExInfoStandard, &data) ||
      !FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return "unknown";
  char text[32] = "";
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth, local.wDay,
                local.wHour, local.wMinute, local.wSecond);
  return text;
}

// The handle as a decimal number, the form used on the installer's command line, in the log and on
// standard output: 0xA0B2C becomes "658220".
std::string WindowId(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

void SetStatus(const std::string& text) { SetWindowTextW(gStatus, mi::platform::Widen(text).c_str()); }

void StartInstaller(HWND window) {
  if (gOptions.installer.empty()) {
    AppendDemoLog(kLogName, "no installer: give --installer or set MI_DEMO_INSTALLER");
    SetStatus("No installer to start: give --installer or set MI_DEMO_INSTALLER");
    return;
  }
  // The order is positional: program, "/update", address, new version, window. With the default
  // version and the window above, the last two are 3.1 and 658220.
  const std::vector<std::string> args = {gOptions.installer, "/update", gOptions.address, gOptions.newVersion,
                                         WindowId(window)};
  // The quotes added here only make the log readable; StartProcess gets the bare arguments.
  std::string line = "starting installer";
  for (const auto& arg : args) line += " \"" + arg + "\"";
  AppendDemoLog(kLogName, line);
  // An argument vector, quoted by the platform; the installer outlives this window.
  if (auto started = mi::platform::StartProcess(args); !started) {
    AppendDemoLog(kLogName, "cannot start the installer " + gOptions.installer + ": " + started.ErrorText());
    SetStatus("Cannot start the installer " + gOptions.installer);
    return;
  }
  SetStatus("Looking for updates...");
}

HWND AddControl(HWND parent, const wchar_t* kind, const std::string& text, int y, int height, DWORD style = 0,
                int id = 0) {
  // For a child window the menu parameter carries the control id, hence the cast from int.
  HWND control = CreateWindowExW(0, kind, mi::platform::Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 12, y, 480,
                                 height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // A new control doesn't take over its parent's font, so each is given one. It is a stock object
  // and needs no deleting.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  return control;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Sent from inside CreateWindowExW, so gStatus is set before wWinMain can call StartInstaller.
    case WM_CREATE: {
      AddControl(window, L"STATIC", std::string("Cartora Manager ") + kDemoAppVersion, 12, 24);
      AddControl(window, L"STATIC", "Installed in: " + OwnPath().parent_path().string(), 44, 20);
      AddControl(window, L"STATIC", "Installed at: " + OwnFileTime(), 68, 20);
      AddControl(window, L"BUTTON", "Check for updates", 100, 28, BS_PUSHBUTTON, kCheckButtonId);
      gStatus = AddControl(window, L"STATIC", "", 140, 20);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kCheckButtonId) StartInstaller(window);
      return 0;
    case kCloseMessage: {
      AppendDemoLog(kLogName, "closing on 1221");
      // DEMO_APP_CLOSE_DELAY_MS: a slow application, for tests of who waits for whom.
      const char* delay = std::getenv("DEMO_APP_CLOSE_DELAY_MS");
      // The sleep blocks the thread that owns the window, so window and process both stay until it
      // ends. Text that isn't a number reads as 0 and causes no delay.
      if (delay && std::atoi(delay) > 0) Sleep(static_cast<DWORD>(std::atoi(delay)));
      AppendDemoLog(kLogName, "closed");
      // Sends WM_DESTROY, whose quit message ends the loop in wWinMain.
      DestroyWindow(window);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      // Also handles WM_CLOSE by destroying the window, so the title bar's close button ends the
      // program without the two log lines of message 1221.
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Reads the options; false on one it does not know.
bool ReadOptions() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  bool ok = args != nullptr;
  for (int i = 1; ok && i < count; ++i) {
    const std::string flag = mi::platform::Narrow(args[i]);
    // Steps i past the value so the loop doesn't read it as a flag. A flag at the very end gets an
    // empty string; for --installer, StartInstaller then reports that there is none.
    auto value = [&] { return i + 1 < count ? mi::platform::Narrow(args[++i]) : std::string(); };
    if (flag == "--update-now") gOptions.updateNow = true;
    else if (flag == "--installer") gOptions.installer = value();
    else if (flag == "--address") gOptions.address = value();
    else if (flag == "--new-version") gOptions.newVersion = value();
    else ok = false;
  }
  // The whole argument array is one block, so a single call frees it.
  LocalFree(args);
  return ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  if (!ReadOptions()) {
    std::cerr << "usage: demo-app [--update-now] [--installer PATH] [--address URL] [--new-version V]\n";
    return 2;
  }
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  // A class background given as a system colour must be the colour's index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"CartoraManager";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Cartora Manager", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 520, 240, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  AppendDemoLog(kLogName, "started window=" + WindowId(window) + " version=" + kDemoAppVersion + " folder=\"" +
                              OwnPath().parent_path().string() + "\"");
  // The flush lets a program reading this output through a pipe learn the window id at once, not
  // at exit.
  std::cout << "demo-app window " << WindowId(window) << std::endl;
  if (gOptions.updateNow) StartInstaller(window);

  MSG message{};
  // GetMessageW returns 0 for the quit message and -1 on an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
