// Download throughput against curl, peak memory by file size, and abort
// latency, all against a local nginx that nobody here wrote.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_processes.h"
#include "net/download_thread.h"
#include "net/downloader.h"
#include "platform/cancel_button.h"
#include "platform/plain_ui_loop.h"

namespace {

using Clock = std::chrono::steady_clock;
using mi::bench::TChildProcess;

constexpr long long kMiB = 1024 * 1024;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// An even count averages the two middle values: for 20 tries those at index 9 and 10 after
// sorting, for 3 runs simply index 1. An empty list is not allowed.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool MakeFile(const std::string& path, long long size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Real bytes, so both clients read the same page-cached data.
  std::vector<char> block(kMiB);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + i % 26);
  bool ok = true;
  // Writes whole blocks only, so a size that is no multiple of 1 MiB would be rounded up: 1.5 MiB
  // would give a file of 2 MiB.
  for (long long done = 0; ok && done < size; done += kMiB)
    ok = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  ::close(fd);
  return ok;
}

// One TDownloader run with throttled progress into file; seconds, or -1.
double DownloadOnce(const std::string& url, const std::string& file) {
  // The loop is a local registered by its address, so it must be unregistered before this function
  // returns.
  mi::platform::TPlainUiLoop loop;
  mi::platform::SetUiLoop(&loop);
  std::string error;
  long reports = 0;
  mi::net::TDownloader downloader(url, file);
  downloader.SetRetryTimeout(30).SetErrorStr(&error).SetProgressCallback(
      [&](mi::net::TProgressSender&, std::int32_t, std::int32_t) { ++reports; });
  // Only StartDownload is timed; building the downloader and setting it up stay outside.
  const auto start = Clock::now();
  downloader.StartDownload();
  const double elapsed = Seconds(Clock::now() - start);
  mi::platform::SetUiLoop(nullptr);
  if (!error.empty()) std::fprintf(stderr, "download failed: %s\n", error.c_str());
  // The error text alone decides between success and failure; the -1 is what main counts as a
  // failed run.
  return error.empty() ? elapsed : -1;
}

// Both fields start at -1, which stands for "not measured".
struct TChildResult {
  double seconds = -1;
  double peakRssMiB = -1;
};

// The download in a fresh child process, so its peak memory is its own.
TChildResult DownloadInChild(const std::string& url, const std::string& file) {
  // The pipe carries one raw double, the elapsed seconds, from the child to the parent.
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // The child leaves through _exit after sending the time, so it neither runs the parent's exit
    // handlers nor flushes stdio buffers copied by the fork.
    const double seconds = DownloadOnce(url, file);
    (void)!::write(fds[1], &seconds, sizeof seconds);
    ::_exit(0);
  }
  ::close(fds[1]);
  TChildResult result;
  // The parent has closed its own write end by now, so a child that dies without writing gives an
  // end of file here instead of a read that blocks forever.
  if (::read(fds[0], &result.seconds, sizeof result.seconds) != sizeof result.seconds) result.seconds = -1;
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  // Linux reports ru_maxrss in KiB, so 10240 becomes 10.0 MiB. wait4 fills in the usage of this
  // one child, which keeps the earlier runs out of the figure.
  result.peakRssMiB = usage.ru_maxrss / 1024.0;
  ::unlink(file.c_str());
  return result;
}

// Counts curl's process start and exit as part of its time, while DownloadOnce times the download
// call only. On a 1 GiB file that share is small.
double CurlOnce(const std::string& url, const std::string& file) {
  const auto start = Clock::now();
  TChildProcess curl({"/usr/bin/curl", "-s", "-o", file, url});
  const int rc = curl.Wait();
  const double elapsed = Seconds(Clock::now() - start);
  ::unlink(file.c_str());
  return rc == 0 ? elapsed : -1;
}

// Milliseconds from the abort to the worker's end, the server stalling.
double AbortByCloseHandles(const std::string& url, const std::string& file) {
  mi::platform::TPlainUiLoop loop;
  mi::platform::SetUiLoop(&loop);
  // Empty until the first progress report, which shows that data is flowing and the abort hits a
  // running transfer.
  std::optional<Clock::time_point> aborted;
  mi::net::TFileTarget target(file);
  mi::net::TDownloadThread worker(url, target);
  worker.SetProgressCallback([&](mi::net::TProgressSender&, std::int32_t, std::int32_t) {
    // Later reports must not move the starting mark or abort a second time.
    if (aborted) return;
    aborted = Clock::now();
    worker.Kill(false);  // closes the request's handles
  });
  worker.Start();
  // Handles messages until the worker has finished; the end time is taken right after, before the
  // release and the unlink can add to it.
  mi::platform::HandleMessagesUntil([&] { return worker.Finished(); });
  const auto ended = Clock::now();
  worker.Release();
  mi::platform::SetUiLoop(nullptr);
  ::unlink(file.c_str());
  // A transfer that ended without a progress report was never aborted and gives -1.
  return aborted ? Seconds(ended - *aborted) * 1000 : -1;
}

// Measures the same stall as AbortByCloseHandles, but the abort goes through the cancel button
// given to the downloader, and the clock runs until StartDownload returns to its caller.
double AbortByConfirmedCancel(const std::string& url, const std::string& file) {
  mi::platform::TPlainUiLoop loop;
  mi::platform::SetUiLoop(&loop);
  mi::platform::TPlainCancelButton button;
  std::optional<Clock::time_point> clicked;
  std::string error;
  mi::net::TDownloader downloader(url, file);
  downloader.SetRetryTimeout(30).SetErrorStr(&error).SetCancelBtn(&button).SetProgressCallback(
      [&](mi::net::TProgressSender&, std::int32_t, std::int32_t) {
        if (clicked) return;
        clicked = Clock::now();
        button.Click(true);
      });
  downloader.StartDownload();
  const auto ended = Clock::now();
  mi::platform::SetUiLoop(nullptr);
  ::unlink(file.c_str());
  return clicked ? Seconds(ended - *clicked) * 1000 : -1;
}

std::string NginxConfig(const std::string& dir, int port) {
  // With no daemon and no master process, the started process is the server itself, so the SIGTERM
  // from TChildProcess reaches it directly. Under /stall/ the first 16 KiB come at full speed and
  // then one byte a second: the rest of the 1 MiB file would take about 12 days, so a transfer
  // there ends only by the abort.
  return "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + dir + "/nginx.pid;\n"
         "error_log " + dir + "/error.log;\nevents { worker_connections 64; }\n"
         "http {\n  access_log off;\n  sendfile on;\n"
         "  client_body_temp_path " + dir + "/tmp;\n  proxy_temp_path " + dir + "/tmp;\n"
         "  fastcgi_temp_path " + dir + "/tmp;\n"
         "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n"
         "    root " + dir + "/www;\n"
         // The downloader POSTs; a static file answers POST with 405 unless told.
         "    error_page 405 =200 $uri;\n"
         "    location /stall/ { limit_rate_after 16k; limit_rate 1; }\n  }\n}\n";
}

}  // namespace

int main() {
  char pattern[] = "/tmp/mi-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  // mkdir makes one level at a time, so /www has to come before /www/stall.
  for (const char* sub : {"/www", "/www/stall", "/tmp"}) ::mkdir((dir + sub).c_str(), 0700);
  std::fprintf(stderr, "making files in %s ...\n", dir.c_str());
  if (!MakeFile(dir + "/www/f64", 64 * kMiB) || !MakeFile(dir + "/www/f1024", 1024 * kMiB) ||
      !MakeFile(dir + "/www/stall/f", 1 * kMiB)) {
    std::fprintf(stderr, "could not make the files\n");
    return 1;
  }
  const int port = mi::bench::FreeLoopbackPort();
  // The temporary stream is closed at the end of this statement, so the configuration is complete
  // on disk before nginx reads it.
  std::ofstream(dir + "/nginx.conf") << NginxConfig(dir, port);
  int status = 0;
  {
    // Lives in an inner block so that its destructor stops and reaps nginx before the folder is
    // deleted below.
    TChildProcess nginx({"/usr/sbin/nginx", "-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"});
    // Polls up to 200 times with 10 ms between tries, about 2 seconds in all.
    for (int i = 0; i < 200 && !mi::bench::PortAnswers(port); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!mi::bench::PortAnswers(port)) {
      std::fprintf(stderr, "nginx did not start (apt-get install nginx-light); see %s/error.log\n", dir.c_str());
      return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string out = dir + "/out.bin";

    // Forks first, while this process has no threads.
    std::vector<double> ours, curls;
    double rss1024 = 0;
    // The two clients take turns, so a slow spell of the machine tends to touch both. The memory
    // figure is the highest of the three runs, not their median.
    for (int run = 0; run < 3; ++run) {
      const TChildResult r = DownloadInChild(base + "/f1024", out);
      ours.push_back(r.seconds);
      rss1024 = std::max(rss1024, r.peakRssMiB);
      curls.push_back(CurlOnce(base + "/f1024", out));
    }
    const TChildResult small = DownloadInChild(base + "/f64", out);
    // Comparing doubles for equality works here because a failure is stored as exactly -1.
    const bool failed = std::count(ours.begin(), ours.end(), -1.0) + std::count(curls.begin(), curls.end(), -1.0) > 0;
    if (failed || small.seconds < 0) status = 1;

    std::vector<double> closeMs, cancelMs, allMs;
    for (int i = 0; i < 10; ++i) {
      closeMs.push_back(AbortByCloseHandles(base + "/stall/f", out));
      cancelMs.push_back(AbortByConfirmedCancel(base + "/stall/f", out));
    }
    // Pools the 10 tries of each kind into one list of 20 for the overall median.
    allMs = closeMs;
    allMs.insert(allMs.end(), cancelMs.begin(), cancelMs.end());

    std::printf("download_seconds_1GiB ours=%.3f curl=%.3f (medians of 3)\n", Median(ours), Median(curls));
    // Curl's time is on top, so above 1 means the downloader was faster: 1.2 s for curl against
    // 1.0 s prints 1.200.
    std::printf("download_ratio_vs_curl=%.3f\n", Median(curls) / Median(ours));
    std::printf("download_peak_rss_mib=%.1f file_mib=64\n", small.peakRssMiB);
    // Read beside the 64 MiB line: similar peaks mean that memory does not grow with the file.
    std::printf("download_peak_rss_mib=%.1f file_mib=1024\n", rss1024);
    std::printf("abort_latency_ms_median=%.2f (close handles %.2f, confirmed cancel %.2f; 20 tries)\n",
                Median(allMs), Median(closeMs), Median(cancelMs));
  }
  std::system(("rm -rf '" + dir + "'").c_str());
  return status;
}
