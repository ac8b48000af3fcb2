// demo-setup.exe: installs demo-app.exe the way the real full setup installs
// the product on Windows: silently with /VERYSILENT, into a folder whose path
// has a space, with its uninstall entry in the registry's 32-bit view.
//
// For tests: DEMO_SETUP_EXIT_CODE sets the exit code of a run that otherwise
// installed normally; DEMO_SETUP_DELAY_MS makes it take that long first.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "platform/win32/wide_text.h"
#include "tools/demo_product.h"

namespace {

namespace fs = std::filesystem;
using namespace mi::tools;

constexpr const char* kLogName = "demo-setup.log";

int IntFromEnvironment(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  if (!text || !*text) return otherwise;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' ? static_cast<int>(value) : otherwise;
}

// The demo application this program carries as a resource.
std::string_view EmbeddedApp() {
  HRSRC found = FindResourceW(nullptr, L"DEMO_APP", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  return bytes ? std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found))
               : std::string_view();
}

std::string SetValue(HKEY key, const char* name, const std::string& value) {
  const std::wstring wide = mi::platform::Widen(value);
  const LSTATUS status =
      RegSetValueExW(key, mi::platform::Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                     static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  return status == ERROR_SUCCESS ? "" : std::string("cannot write the value ") + name;
}

// Returns an error text, empty when the product is installed.
std::string Install(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot create " + folder.string() + ": " + error.message();
  const std::string_view app = EmbeddedApp();
  if (app.empty()) return "the demo application is missing from this setup";
  const fs::path exe = folder / kDemoAppExeName;
  {
    std::ofstream out(exe, std::ios::binary | std::ios::trunc);
    out.write(app.data(), static_cast<std::streamsize>(app.size()));
    if (!out.flush()) return "cannot write " + exe.string();
  }
  const std::string keyPath =
      std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kDemoAppId + "_is1";
  HKEY key = nullptr;
  // The view a 32-bit setup writes to, where the installer reads.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, mi::platform::Widen(keyPath).c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return "cannot create the uninstall entry " + keyPath;
  std::string failure = SetValue(key, "Inno Setup: App Path", folder.string());
  if (failure.empty()) failure = SetValue(key, "DisplayName", kDemoAppDisplayName);
  if (failure.empty()) failure = SetValue(key, "DisplayVersion", kDemoAppVersion);
  RegCloseKey(key);
  return failure;
}

bool VerySilent() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  bool found = false;
  for (int i = 1; args && i < count; ++i) found |= _wcsicmp(args[i], L"/VERYSILENT") == 0;
  LocalFree(args);
  return found;
}

}  // namespace

int main() {
  if (!VerySilent()) {
    std::cerr << "usage: demo-setup /VERYSILENT\nInstalls " << kDemoAppDisplayName << " " << kDemoAppVersion
              << " into " << DemoInstallFolder().string() << "\n";
    return 2;
  }
  if (const int delay = IntFromEnvironment("DEMO_SETUP_DELAY_MS", 0); delay > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));

  const fs::path folder = DemoInstallFolder();
  if (const std::string failure = Install(folder); !failure.empty()) {
    std::cerr << "demo-setup: " << failure << "\n";
    AppendDemoLog(kLogName, "failed: " + failure);
    return 1;
  }
  const int exitCode = IntFromEnvironment("DEMO_SETUP_EXIT_CODE", 0);
  AppendDemoLog(kLogName, "installed \"" + folder.string() + "\" exit=" + std::to_string(exitCode));
  return exitCode;
}
