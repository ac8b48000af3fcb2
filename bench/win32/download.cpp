// The Windows download benchmark's client: one download through the
// installer's downloader into the target the installer uses (the held file
// of its own folder), then the seconds it took and the process's peak
// working set, on one line:
//   seconds=<s> bytes=<n> peak_working_set_mib=<m>
// usage: bench_win_download URL
#include "platform/win32/windows_api.h"

#include <psapi.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "net/downloader.h"
#include "net/memory_file_target.h"
#include "platform/plain_ui_loop.h"
#include "platform/temp_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s URL\n", argv[0]);
    return 2;
  }
  mi::platform::TPlainUiLoop loop;
  mi::platform::SetUiLoop(&loop);
  std::string error;
  std::int64_t bytes = 0;
  double seconds = 0;
  {
    mi::net::TMemoryFileTarget target;
    mi::net::TDownloader downloader(argv[1], target);
    downloader.SetRetryTimeout(30).SetErrorStr(&error).SetMaxFailedAttempts(1).SetProgressCallback(
        [](mi::net::TProgressSender&, std::int32_t, std::int32_t) {});
    const auto start = std::chrono::steady_clock::now();
    downloader.StartDownload();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (auto& image = target.Image()) {
      LARGE_INTEGER size{};
      if (::GetFileSizeEx(image->Handle(), &size)) bytes = size.QuadPart;
    }
    target.Discard();
  }
  mi::platform::SetUiLoop(nullptr);
  mi::platform::RemoveOwnTempFolder();
  if (!error.empty()) {
    std::fprintf(stderr, "download failed: %s\n", error.c_str());
    return 1;
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
  std::printf("seconds=%.3f bytes=%lld peak_working_set_mib=%.1f\n", seconds, static_cast<long long>(bytes),
              memory.PeakWorkingSetSize / 1048576.0);
  return 0;
}
