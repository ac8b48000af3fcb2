#include "net/downloader.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "net/download_thread.h"
#ifndef _WIN32
#include "net/memory_file_target.h"
#endif
#include "net/http_request.h"
#include "net/win_inet_error.h"
#include "net/worker_fixture.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"
#include "thread_names.h"

namespace mi::net {
namespace {

struct TReport {
  bool fromRequest;  // else a retry tick of the downloader
  std::int32_t total, readed;
};

class DownloaderTest : public mi::test::WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    ASSERT_FALSE(scratch_.Path().empty());
    dir_ = scratch_.Path();
    file_ = dir_ + "/qx_1.exe";
  }

  TOnProgressEvent Recorder(const TDownloader& downloader) {
    return [this, &downloader](TProgressSender& sender, std::int32_t total, std::int32_t readed) {
      const bool fromRequest = dynamic_cast<THttpRequest*>(&sender) != nullptr;
      if (!fromRequest) {
        EXPECT_EQ(&sender, &downloader);
      }
      reports_.push_back({fromRequest, total, readed});
    };
  }
  std::string FileText() const { return mi::test::ReadWholeFile(file_); }
  bool FileExists() const { return ::access(file_.c_str(), F_OK) == 0; }

  test::TScratchDir scratch_{"download"};
  std::string dir_, file_;
  std::vector<TReport> reports_;
};

TEST_F(DownloaderTest, CompleteFileAndClosingReport) {
  struct Case {
    std::string path, body;
    std::int32_t total;
  };
  const Case cases[] = {
      {"/bytes?n=100000", mi::test::PatternBytes(100000), 100000},
      {"/chunked", "abcdef", -1},  // the closing report then carries -1, -1 from the request
      {"/empty", "", 0},
  };
  for (const auto& c : cases) {
    reports_.clear();
    std::string error = "stale";
    {
      std::ofstream leftover(file_);
      leftover << "leftover of an earlier run";
    }
    TDownloader downloader(http_.Url(c.path), file_);
    downloader.SetRetryTimeout(30).SetErrorStr(&error).SetProgressCallback(Recorder(downloader));
    downloader.StartDownload();
    EXPECT_EQ(error, "") << c.path;
    EXPECT_EQ(FileText(), c.body) << c.path;
#ifndef _WIN32
    struct stat st{};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
    ASSERT_GE(reports_.size(), 2u) << c.path;
    EXPECT_TRUE(reports_.back().fromRequest);
    EXPECT_EQ(reports_.back().total, c.total);
    EXPECT_EQ(reports_.back().readed, c.total);
    for (const auto& r : reports_) EXPECT_TRUE(r.fromRequest && r.total == c.total) << c.path;
  }
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DownloaderTest, RefusedReplyIsRetriedUntilTheWindowEnds) {
  std::string error;
  TDownloader downloader(http_.Url("/status?code=404"), file_);
  downloader.SetRetryTimeout(1).SetErrorStr(&error).SetProgressCallback(Recorder(downloader));
  downloader.StartDownload();
  EXPECT_EQ(error, "Not Found");
  ASSERT_EQ(reports_.size(), 2u);  // two ticks, killed on the second
  EXPECT_FALSE(reports_[0].fromRequest);
  EXPECT_EQ(reports_[0].total, -1);
  EXPECT_EQ(FileText(), "");  // as the last attempt left it
  EXPECT_TRUE(FileExists());
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DownloaderTest, TruncatedAttemptsLeaveOnlyTheSuccessfulBytes) {
  http_.SetFailCount(2);
  std::string error;
  TDownloader downloader(http_.Url("/flaky?drop=1&chunks=3"), file_);
  downloader.SetRetryTimeout(30).SetErrorStr(&error).SetProgressCallback(Recorder(downloader));
  downloader.StartDownload();
  EXPECT_EQ(error, "");
  EXPECT_EQ(FileText(), mi::test::PatternBytes(3 * 16384));
  EXPECT_EQ(http_.FlakyHits(), 3);
}

#ifndef _WIN32  // the Windows setup download has its own target
// Into memory the same: each attempt starts a new memory file and digest, so
// both hold only the successful attempt's bytes; a length that cannot fit in
// memory is refused before a byte is written.
TEST_F(DownloaderTest, IntoMemoryEachAttemptStartsAfresh) {
  http_.SetFailCount(2);
  std::string error;
  TMemoryFileTarget memory;
  TDownloader(http_.Url("/flaky?drop=1&chunks=3"), memory).SetRetryTimeout(30).SetErrorStr(&error).StartDownload();
  EXPECT_EQ(error, "");
  EXPECT_EQ(http_.FlakyHits(), 3);
  const std::string expected = mi::test::PatternBytes(3 * 16384);
  ASSERT_TRUE(memory.Image());
  EXPECT_EQ(mi::test::ReadWholeFile("/proc/self/fd/" + std::to_string(memory.Image()->Handle())), expected);
  EXPECT_EQ(memory.Digest()->Size(), expected.size());
  EXPECT_FALSE(FileExists());

  mi::test::TRawServer huge("HTTP/1.1 200 OK\r\nContent-Length: 1152921504606846976\r\n\r\nabc");
  TDownloader(huge.Url("/setup.exe"), memory).SetRetryTimeout(30).SetErrorStr(&error).StartDownload();
  EXPECT_EQ(error.rfind("There is not enough free memory for the download: 1152921504606846976 bytes are needed, ", 0),
            0u)
      << error;
  EXPECT_EQ(memory.Digest()->Size(), 0u);
  EXPECT_EQ(reported_, std::vector<std::string>{"EWriteError"});
}
#endif

// Servers that keep failing in a way that restarts the window, or that send
// too slowly to finish: the download ends after its failed attempts, with
// the last failure's message, each attempt after a pause, and, as at the
// retry window's end, no exception hit.
TEST_F(DownloaderTest, DownloadsThatKeepFailingEnd) {
  struct Case {
    std::string path;
    std::int32_t code;
  };
  const Case cases[] = {
      {"/drop", wininet::kConnectionAborted},  // 1000 of 100000 bytes, then the connection closes
      {"/drip", wininet::kTimeout},            // a byte every 500 ms
  };
  for (const auto& c : cases) {
    reports_.clear();
    reported_.clear();
    std::string error;
    TDownloader downloader(http_.Url(c.path), file_);
    downloader.SetRetryTimeout(30)
        .SetErrorStr(&error)
        .SetProgressCallback(Recorder(downloader))  // data arriving restarts the window
        .SetRetryPause(std::chrono::milliseconds(20), std::chrono::milliseconds(40))
        .SetMaxFailedAttempts(3)
        .SetMinimumSpeed(100, 1);
    downloader.StartDownload();
    EXPECT_EQ(error, WinInetErrorText(c.code)) << c.path;
    EXPECT_EQ(http_.Hits(c.path), 3) << c.path;
    EXPECT_TRUE(reported_.empty()) << c.path << ": " << (reported_.empty() ? "" : reported_[0]);
  }
}

// A fault of the local disk is not the network's: trying again cannot mend
// it, so the first one ends the download with a message that says what.
TEST_F(DownloaderTest, LocalWriteFaultsEndTheDownloadAtOnce) {
  std::string error;
#ifndef _WIN32  // a file size limit is a Linux resource limit
  {
    // The file may grow to 64 KiB; past that a write fails with EFBIG.
    struct rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    TDownloader(http_.Url("/bytes?n=300000"), file_).SetRetryTimeout(30).SetErrorStr(&error).StartDownload();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(error, std::string("The file could not be written: ") + std::strerror(EFBIG));
  EXPECT_EQ(http_.Hits("/bytes"), 1);
  EXPECT_EQ(reported_, std::vector<std::string>{"EWriteError"});
#endif

  // Announced larger than the disk: refused before a byte is written. The
  // raw server answers one connection only, so a second attempt would fail
  // with a connection error instead.
  mi::test::TRawServer huge("HTTP/1.1 200 OK\r\nContent-Length: 1152921504606846976\r\n\r\nabc");
  TDownloader(huge.Url("/setup.exe"), file_).SetRetryTimeout(30).SetErrorStr(&error).StartDownload();
  EXPECT_EQ(error.rfind("There is not enough free disk space for the download: 1152921504606846976 bytes are needed, ", 0),
            0u)
      << error;
  EXPECT_EQ(FileText(), "");
}

// The pause between attempts ends at once when the worker is stopped.
TEST_F(DownloaderTest, ExpiryDuringAPauseEndsAtOnce) {
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  TDownloader downloader(http_.Url("/status?code=503"), file_);
  downloader.SetRetryTimeout(1).SetErrorStr(&error).SetRetryPause(std::chrono::minutes(5), std::chrono::minutes(5));
  downloader.StartDownload();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
  EXPECT_EQ(error, "Service Unavailable");
  EXPECT_EQ(http_.Hits("/status"), 1);
  EXPECT_TRUE(reported_.empty());
}

// A receiver that fails on the closing report after a complete transfer: the
// attempt counts as failed with that fault's message, never as a success;
// the next attempt, when there is one, downloads the file again.
TEST_F(DownloaderTest, ClosingReportFaultIsAFailedAttempt) {
  for (int attempts : {1, 2}) {
    reported_.clear();
    std::string error;
    int requestReports = 0;
    mi::test::TLoopbackServer server;
    TDownloader downloader(server.Url("/ok"), file_);
    downloader.SetRetryTimeout(30)
        .SetErrorStr(&error)
        .SetRetryPause(std::chrono::milliseconds(10), std::chrono::milliseconds(10))
        .SetMaxFailedAttempts(attempts)
        .SetProgressCallback([&](TProgressSender& sender, std::int32_t, std::int32_t) {
          // The first attempt's one chunk, then its closing report.
          if (dynamic_cast<THttpRequest*>(&sender) && ++requestReports == 2)
            throw std::runtime_error("the gauge is gone");
        });
    downloader.StartDownload();
    EXPECT_EQ(server.Hits("/ok"), attempts);
    if (attempts == 1) {
      EXPECT_EQ(error, "the gauge is gone");
      EXPECT_TRUE(reported_.empty()) << "out of attempts is the window's end";
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(FileText(), "hello world");
      EXPECT_TRUE(reported_.empty());
    }
  }
}

TEST_F(DownloaderTest, ArrivingDataResetsTheWindowOnlyWithACallback) {
  for (bool withCallback : {true, false}) {
    mi::test::TLoopbackServer server;
    server.SetFailCount(1);
    std::string error;
    TDownloader downloader(server.Url("/flaky?chunks=25"), file_);  // 2.4 s of body
    downloader.SetRetryTimeout(30).SetErrorStr(&error);
    if (withCallback) downloader.SetProgressCallback(Recorder(downloader));
    const auto start = std::chrono::steady_clock::now();
    downloader.StartDownload();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(error, "");
    if (withCallback) {
      EXPECT_EQ(downloader.GetRetryIndex(), 0);
      // Throttled to one report a second, plus the first and the closing one;
      // a checked build runs slower than the body's 2.4 s.
      const auto fromRequest = std::count_if(reports_.begin(), reports_.end(),
                                             [](const TReport& r) { return r.fromRequest; });
      EXPECT_GE(fromRequest, 2);
      EXPECT_LE(fromRequest, std::max<long>(5, seconds.count() + 3));
    } else {
      EXPECT_GE(downloader.GetRetryIndex(), 2);
    }
  }
}

TEST_F(DownloaderTest, ConfirmedCancelStopsTheTransfer) {
  mi::platform::TPlainCancelButton cancel, cancelMarq;
  std::string error;
  bool runningAfterNo = false;
  OnStall([&] {
    cancel.Click(false);
    runningAfterNo = cancel.IsHooked() && cancelMarq.IsHooked();
    cancelMarq.Click(true);
  });
  TDownloader downloader(http_.Url("/stall"), file_);
  downloader.SetRetryTimeout(30).SetErrorStr(&error).SetCancelBtn(&cancel).SetCancelMarqBtn(&cancelMarq);
  downloader.StartDownload();
  EXPECT_TRUE(runningAfterNo);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(reported_.empty());
  EXPECT_FALSE(cancel.IsHooked());
  EXPECT_FALSE(cancelMarq.IsHooked());
  EXPECT_TRUE(FileExists());  // the install sequence deletes it
}

TEST_F(DownloaderTest, StopDownloadDeletesTheFile) {
  std::string error;
  TDownloader downloader(http_.Url("/stall"), file_);
  // The progress callback keeps the worker in synchronised calls meanwhile.
  downloader.SetRetryTimeout(30).SetErrorStr(&error).SetProgressCallback(Recorder(downloader));
  OnStall([&] { downloader.StopDownload(); });
  downloader.StartDownload();
  EXPECT_FALSE(FileExists());
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DownloaderTest, WorkerThreadCarriesItsName) {
  std::multiset<std::string> during;
  TDownloader downloader(http_.Url("/stall"), file_);
  downloader.SetRetryTimeout(30);
  OnStall([&] {
    during = mi::test::ThreadNames();
    downloader.StopDownload();
  });
  downloader.StartDownload();
  EXPECT_EQ(during.count("mi-download"), 1u);
}

TEST_F(DownloaderTest, TargetThatCannotBeCreatedIsAFailure) {
  std::string error;
  TDownloader downloader(http_.Url("/ok"), dir_ + "/missing/qx_2.exe");
  downloader.SetErrorStr(&error).StartDownload();
  EXPECT_NE(error, "");
  EXPECT_EQ(reported_, (std::vector<std::string>{"EFCreateError"}));
}

#ifndef _WIN32  // a Windows link needs a privilege; the target is made with CREATE_NEW
TEST_F(DownloaderTest, LinkAtTheTargetIsReplacedNotFollowed) {
  const std::string victim = dir_ + "/victim";
  {
    std::ofstream(victim) << "keep";
  }
  ASSERT_EQ(::symlink(victim.c_str(), file_.c_str()), 0);
  std::string error;
  TDownloader(http_.Url("/ok"), file_).SetErrorStr(&error).StartDownload();
  EXPECT_EQ(error, "");
  EXPECT_EQ(FileText(), "hello world");
  std::ifstream in(victim);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
}
#endif

}  // namespace
}  // namespace mi::net
