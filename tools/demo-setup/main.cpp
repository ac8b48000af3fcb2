// demo-setup: installs demo-app the way the real full setup installs the
// product: silently with /VERYSILENT, into a folder whose path has a space,
// with its uninstall entry in the registry folder.
//
// For tests: DEMO_SETUP_EXIT_CODE sets the exit code of a run that otherwise
// installed normally; DEMO_SETUP_DELAY_MS makes it take that long first;
#include <strings.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>

#include "mi/build_settings.h"
#include "platform/atomic_file.h"
#include "platform/linux/reg_file.h"
#include "platform/registry.h"
#include "tools/demo_product.h"

extern "C" const char mi_demo_app_begin[];
extern "C" const char mi_demo_app_end[];

namespace {

namespace fs = std::filesystem;
using namespace mi::tools;

constexpr const char* kLogName = "demo-setup.log";

std::optional<int> IntFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return std::nullopt;
  int value = 0;
  auto end = text + std::char_traits<char>::length(text);
  auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Returns an error text, empty when the product is installed.
std::string Install(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot create " + folder.string() + ": " + error.message();
  std::string_view app(mi_demo_app_begin, static_cast<std::size_t>(mi_demo_app_end - mi_demo_app_begin));
  if (auto written = mi::platform::WriteFileAtomically((folder / kDemoAppExeName).string(), app, 0755); !written)
    return written.ErrorText();

  const fs::path registry = mi::platform::RegistryFolder();
  const std::string keyPath =
      std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kDemoAppId + "_is1";
  const auto registered =
      mi::platform::WriteRegFile((registry / (std::string(kDemoAppId) + "_is1.reg")).string(), keyPath,
                                 {{"Inno Setup: App Path", folder.string()},
                                  {"DisplayName", kDemoAppDisplayName},
                                  {"DisplayVersion", kDemoAppVersion}});
  return registered ? std::string() : registered.ErrorText();
}

}  // namespace

int main(int argc, char** argv) {
  bool verySilent = false;
  for (int i = 1; i < argc; ++i) verySilent |= strcasecmp(argv[i], "/VERYSILENT") == 0;
  if (!verySilent) {
    std::cerr << "usage: demo-setup /VERYSILENT\n"
                 "Installs " << kDemoAppDisplayName << " " << kDemoAppVersion
              << " into " << DemoInstallFolder().string() << "\n";
    return 2;
  }
  if (auto delay = IntFromEnvironment("DEMO_SETUP_DELAY_MS"); delay && *delay > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(*delay));

  fs::path folder = DemoInstallFolder();
  std::string failure = Install(folder);
  if (!failure.empty()) {
    std::cerr << "demo-setup: " << failure << "\n";
    AppendDemoLog(kLogName, "failed: " + failure);
    return 1;
  }
  int exitCode = IntFromEnvironment("DEMO_SETUP_EXIT_CODE").value_or(0);
  AppendDemoLog(kLogName, "installed \"" + folder.string() + "\" exit=" + std::to_string(exitCode));
  return exitCode;
}
