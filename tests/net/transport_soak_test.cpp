#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "net/downloader.h"
#include "net/worker_fixture.h"
#include "support/bounded_wait.h"
#include "support/scratch_dir.h"
#include "support/file_text.h"

namespace mi::net {
namespace {

// What the unreliable server does with one request.
enum class TFault { None, NoneChunked, Drop, DropChunked, Pause, Stall, NotFound, ServerError };

// A loopback server that answers /file?id=N with that file's bytes, or fails
// the request the way a bad network or server does. The fault depends only
// on the file and the attempt, so a run is repeatable.
class TUnreliableServer {
 public:
  TUnreliableServer() {
    server_.set_keep_alive_max_count(1);
    auto answer = [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); };
    server_.Get("/file", answer);
    server_.Post("/file", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    if (!mi::test::WaitUntil([this] { return server_.is_running(); }, std::chrono::seconds(10))) throw std::runtime_error("unreliable server: did not start");
  }
  ~TUnreliableServer() {
    server_.stop();
    thread_.join();
  }

  std::string Url(int id) const { return "http://127.0.0.1:" + std::to_string(port_) + "/file?id=" + std::to_string(id); }
  std::map<TFault, int> Faults() {
    std::lock_guard lock(mutex_);
    return faults_;
  }

  static std::string Body(int id) {
    std::mt19937 bytes(static_cast<unsigned>(id));
    std::string body(1 + bytes() % 200000, '\0');
    for (auto& c : body) c = static_cast<char>(bytes());
    return body;
  }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    const int id = std::stoi(req.get_param_value("id"));
    int attempt;
    {
      std::lock_guard lock(mutex_);
      attempt = attempts_[id]++;
    }
    std::mt19937 draw(static_cast<unsigned>(id * 1000 + attempt));
    const unsigned roll = draw() % 100;
    const TFault fault = roll < 40   ? TFault::None
                         : roll < 50 ? TFault::NoneChunked
                         : roll < 65 ? TFault::Drop
                         : roll < 75 ? TFault::DropChunked
                         : roll < 85 ? TFault::Pause
                         : roll < 87 ? TFault::Stall
                         : roll < 93 ? TFault::NotFound
                                     : TFault::ServerError;
    {
      std::lock_guard lock(mutex_);
      ++faults_[fault];
    }
    if (fault == TFault::NotFound || fault == TFault::ServerError) {
      res.status = fault == TFault::NotFound ? 404 : 500;
      res.set_content("no", "text/plain");
      return;
    }
    auto body = std::make_shared<std::string>(Body(id));
    const bool drops = fault == TFault::Drop || fault == TFault::DropChunked || fault == TFault::Stall;
    // Where the body breaks off (or pauses); 0 drops it before any byte.
    const size_t cut = drops || fault == TFault::Pause ? draw() % body->size() : body->size();
    auto provider = [body, cut, fault](size_t offset, httplib::DataSink& sink) {
      if (offset >= body->size()) {
        sink.done();
        return true;
      }
      if (offset == cut && fault == TFault::Pause) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
      } else if (offset == cut && fault == TFault::Stall) {
        // Longer than the downloader's minimum-speed window, then gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return false;
      } else if (offset >= cut) {
        return false;  // closes the connection
      }
      const size_t end = std::min(body->size(), offset < cut ? cut : body->size());
      const size_t size = std::min<size_t>(end - offset, 8192);
      return sink.write(body->data() + offset, size);
    };
    if (fault == TFault::NoneChunked || fault == TFault::DropChunked) {
      res.set_chunked_content_provider("application/octet-stream", provider);
    } else {
      res.set_content_provider(body->size(), "application/octet-stream",
                               [provider](size_t offset, size_t, httplib::DataSink& sink) { return provider(offset, sink); });
    }
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<int, int> attempts_;
  std::map<TFault, int> faults_;
};

size_t EntriesIn(const char* dir) {
  size_t count = 0;
  if (DIR* d = ::opendir(dir)) {
    while (::readdir(d)) ++count;
    ::closedir(d);
  }
  return count;
}

// Descriptors and threads of this process; the server's side of a closed
// connection may take a moment to go, so this waits a bounded while for the
// counts to come down to the baseline.
std::pair<size_t, size_t> SettledHandles(std::pair<size_t, size_t> baseline) {
  std::pair<size_t, size_t> now;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    now = {EntriesIn("/proc/self/fd"), EntriesIn("/proc/self/task")};
    if (now.first <= baseline.first && now.second <= baseline.second) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return now;
}

class TransportSoakTest : public mi::test::WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    ASSERT_FALSE(scratch_.Path().empty());
    dir_ = scratch_.Path();
  }

  // One download; its error text, and whether it claimed a file that is not
  // the whole of what the server holds.
  std::string Download(int id, bool& shortButComplete) {
    const std::string file = dir_ + "/setup-" + std::to_string(id) + ".exe";
    std::string error = "unset";
    {
      TDownloader downloader(server_.Url(id), file);
      downloader.SetRetryTimeout(10)
          .SetRetryPause(std::chrono::milliseconds(1), std::chrono::milliseconds(20))
          .SetMaxFailedAttempts(10)
          .SetMinimumSpeed(1024, 1)
          .SetErrorStr(&error)
          .SetProgressCallback([](TProgressSender&, std::int32_t, std::int32_t) {});
      downloader.StartDownload();
    }
    shortButComplete = error.empty() && mi::test::ReadWholeFile(file) != TUnreliableServer::Body(id);
    ::unlink(file.c_str());
    return error;
  }

  TUnreliableServer server_;
  test::TScratchDir scratch_{"soak"};
  std::string dir_;
};

TEST_F(TransportSoakTest, HundredDownloadsThroughABadNetwork) {
  bool wrong = false;
  // The first downloads set up what the transport keeps for the process.
  for (int id = 0; id < 10; ++id) Download(id, wrong);
  const std::pair<size_t, size_t> baseline = {EntriesIn("/proc/self/fd"), EntriesIn("/proc/self/task")};
  const size_t heapBefore = ::mallinfo2().uordblks;

  int complete = 0;
  for (int id = 10; id < 110; ++id) {
    bool shortButComplete = false;
    const std::string error = Download(id, shortButComplete);
    EXPECT_FALSE(shortButComplete) << "file " << id << " reported complete but differs";
    complete += error.empty();
  }

  const auto faults = server_.Faults();
  for (auto fault : {TFault::Drop, TFault::DropChunked, TFault::Pause, TFault::Stall, TFault::NotFound, TFault::ServerError})
    EXPECT_GT(faults.count(fault) ? faults.at(fault) : 0, 0) << "fault " << static_cast<int>(fault) << " never ran";
  // Ten attempts each against a server that fails about half the time.
  EXPECT_GE(complete, 95);

  const auto now = SettledHandles(baseline);
  EXPECT_LE(now.first, baseline.first) << "descriptors left open";
  EXPECT_LE(now.second, baseline.second) << "threads left running";
  // mallinfo2 sees only the system allocator; under a sanitizer it reads 0.
  const size_t heapAfter = ::mallinfo2().uordblks;
  EXPECT_LT(heapAfter, heapBefore + (4u << 20)) << "heap grew from " << heapBefore << " to " << heapAfter;
}

}  // namespace
}  // namespace mi::net
