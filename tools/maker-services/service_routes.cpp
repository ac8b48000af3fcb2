/*
 * Answers the HTTPS side: the download link, the setup file and the agreement pages, each shaped
 * by the script's current settings. Handlers take a copy of the settings, so no lock is held while
 * a reply is slow. Slow or cut-off replies go through SetPacedBody, whose provider httplib calls
 * after the handler has returned. The script and the stopping flag are held by reference and must
 * outlive the server.
 */
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "tools/maker-services/routes.h"
#include "tools/maker-services/site_pages.h"

namespace mi::tools {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kFastChunk = 64 * 1024;

// Sleeps until `until`, in short steps so a stopping server is not held up.
void SleepUntil(Clock::time_point until, const std::atomic<bool>& stopping) {
  // Steps of at most 50 ms bound how long a stop goes unnoticed. A time already past returns at
  // once, and a negative remainder makes sleep_for return immediately.
  while (!stopping && Clock::now() < until)
    std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(),
                                                          std::chrono::milliseconds(50)));
}

// Null means the file could not be opened or read. An empty file is no error and gives an empty
// string.
std::shared_ptr<const std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return nullptr;
  return std::make_shared<const std::string>(std::move(bytes).str());
}

// A body sent at `bytesPerSecond` (0: at once) that closes the connection
// once `stopAt` bytes are out, when that is short of the whole body.
struct TPacedBody {
  // Shared, so copying the body into the provider does not copy the file's bytes.
  std::shared_ptr<const std::string> bytes;
  std::size_t bytesPerSecond = 0;
  std::size_t stopAt = 0;
  Clock::time_point start = Clock::now();
};

void SetPacedBody(httplib::Response& res, const char* contentType, TPacedBody body,
                  const std::atomic<bool>& stopping) {
  auto size = body.bytes->size();
  // Paced bodies go out in pieces of a twentieth of a second: 100000 bytes per second gives 5000
  // bytes every 50 ms. The minimum of 1 keeps rates below 20 moving.
  std::size_t chunk = body.bytesPerSecond ? std::max<std::size_t>(1, body.bytesPerSecond / 20) : kFastChunk;
  res.set_content_provider(
      size, contentType,
      [body, chunk, &stopping](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // The declared length is the full size, so stopping early leaves the client with a body
        // shorter than promised.
        if (stopping || offset >= body.stopAt) return false;  // false drops the connection
        if (body.bytesPerSecond) {
          // The due time is reckoned from the start and the total offset, not from the previous
          // piece, so late wake-ups don't add up.
          auto due = std::chrono::duration<double>(double(offset) / double(body.bytesPerSecond));
          SleepUntil(body.start + std::chrono::duration_cast<Clock::duration>(due), stopping);
          if (stopping) return false;
        }
        auto n = std::min({length, chunk, body.stopAt - offset});
        return sink.write(body.bytes->data() + offset, n);
      });
}

void ServeLinkRequest(const httplib::Request& req, httplib::Response& res,
                      const TServiceScript& script, int httpsPort) {
  auto reply = script.Settings().linkReply;
  if (!reply) {
    // A missing parameter reads as an empty string, so it ends in the error reply too. A scripted
    // reply skips this check and goes to every request.
    bool known = req.get_param_value("action") == "get_mini_download" &&
                 req.get_param_value("product_id") == "255";
    // The download lies on the host the client named: TLS under wine checks
    // the name, which an address does not carry, so the Windows build asks localhost.
    const std::string host = req.get_header_value("Host").rfind("localhost:", 0) == 0 ? "localhost" : "127.0.0.1";
    reply = known ? "success||https://" + host + ":" + std::to_string(httpsPort) +
                        "/download/merquill-setup.exe"
                  : "error|Unknown request";
  }
  res.set_content(*reply, "text/plain");
}

void ServeDownload(httplib::Response& res, TServiceScript& script,
                   const std::atomic<bool>& stopping) {
  auto settings = script.Settings().download;
  SleepUntil(Clock::now() + std::chrono::milliseconds(settings.delayMs), stopping);
  // Taken after the delay and from the live script, while the mode, file and rate come from the
  // copy made before it. The failure is used up even if the file then proves missing.
  bool fail = script.TakeDownloadFailure();
  if (fail && settings.failMode == TFailMode::Status500) {
    res.status = 500;
    res.set_content("Internal Server Error\n", "text/plain");
    return;
  }
  auto bytes = ReadWholeFile(settings.file);
  if (!bytes) {
    res.status = 404;
    res.set_content("No setup file at " + settings.file + "\n", "text/plain");
    return;
  }
  // A failure that gets here is a drop, sent up to half the file: 1001 bytes stop after 500.
  TPacedBody body{bytes, settings.bytesPerSecond, fail ? bytes->size() / 2 : bytes->size()};
  SetPacedBody(res, "application/octet-stream", std::move(body), stopping);
}

void ServeAgreement(std::string_view page, httplib::Response& res, const TServiceScript& script,
                    const std::atomic<bool>& stopping) {
  switch (script.Settings().agreements) {
    case TAgreementMode::Ok:
      res.set_content(std::string(page), "text/html");
      return;
    case TAgreementMode::Blank:
      res.set_content(std::string(BlankPage()), "text/html");
      return;
    case TAgreementMode::Fail503:
      res.status = 503;
      res.set_content("Service Unavailable\n", "text/plain");
      return;
    case TAgreementMode::Drop:
      // With stopAt at 0 the first call of the provider refuses, so the connection closes before
      // any of the page is sent.
      SetPacedBody(res, "text/html",
                   {std::make_shared<const std::string>(page), 0, 0}, stopping);
      return;
  }
}

}  // namespace

void AddServiceRoutes(httplib::Server& https, TServiceScript& script, int httpsPort,
                      const std::atomic<bool>& stopping) {
  https.Get("/merquill/action_processor.php",
            [&script, httpsPort](const httplib::Request& req, httplib::Response& res) {
              ServeLinkRequest(req, res, script, httpsPort);
            });
  // The installer POSTs an empty body; any file name gets the setup.
  https.Post(R"(/download/[^/]+)",
             [&script, &stopping](const httplib::Request&, httplib::Response& res) {
               ServeDownload(res, script, stopping);
             });
  https.Get("/", [&script, &stopping](const httplib::Request& req, httplib::Response& res) {
    auto id = req.get_param_value("id");
    // Other queries get the home page whatever the agreements mode is, so scripted agreement
    // failures touch only these two ids.
    if (req.get_param_value("req") != "license" || (id != "121" && id != "163")) {
      res.set_content(std::string(HomePage()), "text/html");
      return;
    }
    ServeAgreement(id == "121" ? LicensePage() : ServiceLevelPage(), res, script, stopping);
  });
}

}  // namespace mi::tools
