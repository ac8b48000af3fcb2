#include "net/downloader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "net/download_thread.h"
#include "net/http_request.h"
#include "net/win_inet_error.h"
#include "net/worker_fixture.h"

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
    char pattern[] = "/tmp/mi-download-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    file_ = dir_ + "/qx_1.exe";
  }
  void TearDown() override {
    std::system(("rm -rf '" + dir_ + "'").c_str());
    WorkerTest::TearDown();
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
  std::string FileText() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool FileExists() const { return ::access(file_.c_str(), F_OK) == 0; }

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
    struct stat st{};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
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

TEST_F(DownloaderTest, ArrivingDataResetsTheWindowOnlyWithACallback) {
  for (bool withCallback : {true, false}) {
    mi::test::TLoopbackServer server;
    server.SetFailCount(1);
    std::string error;
    TDownloader downloader(server.Url("/flaky?chunks=25"), file_);  // 2.4 s of body
    downloader.SetRetryTimeout(30).SetErrorStr(&error);
    if (withCallback) downloader.SetProgressCallback(Recorder(downloader));
    downloader.StartDownload();
    EXPECT_EQ(error, "");
    if (withCallback) {
      EXPECT_EQ(downloader.GetRetryIndex(), 0);
      // Throttled to one report a second, plus the closing one.
      const auto fromRequest = std::count_if(reports_.begin(), reports_.end(),
                                             [](const TReport& r) { return r.fromRequest; });
      EXPECT_GE(fromRequest, 2);
      EXPECT_LE(fromRequest, 5);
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

TEST_F(DownloaderTest, TargetThatCannotBeCreatedIsAFailure) {
  std::string error;
  TDownloader downloader(http_.Url("/ok"), dir_ + "/missing/qx_2.exe");
  downloader.SetErrorStr(&error).StartDownload();
  EXPECT_NE(error, "");
  EXPECT_EQ(reported_, (std::vector<std::string>{"EFCreateError"}));
}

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

}  // namespace
}  // namespace mi::net
