/*
 * Serves the flow tests a link reply and a setup file on loopback, over HTTPS or plain HTTP. The
 * server listens on its own thread, so the texts set by a test and the last link query are shared
 * under a mutex. Certain bodies in angle brackets select a failing, endless or stalled answer
 * instead of being sent.
 */
#include "flow_server.h"

#include <chrono>
#include <stdexcept>

#include "support/bounded_wait.h"
#include "net/test_pki.h"
#include "net/tls_trust.h"

namespace mi::test {

using namespace std::chrono_literals;

TFlowServer::TFlowServer(bool tls) : tls_(tls) {
  if (tls) {
    // The client trusts the run's own CA, which signed the server's certificate.
    mi::net::SetExtraTlsAnchorPem(TestPki().caPem);
#ifdef _WIN32
    server_ = std::make_unique<httplib::Server>();
#else
    server_ = std::make_unique<httplib::SSLServer>(TestPki().serverCert, TestPki().serverKey);
#endif
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->Get("/link", [this](const httplib::Request& req, httplib::Response& res) {
    std::string reply;
    {
      std::lock_guard lock(mutex_);
      // "/link?a=1" leaves "a=1". Without a question mark, npos + 1 wraps to 0 and the whole
      // target is kept.
      linkQuery_ = req.target.substr(req.target.find('?') + 1);
      reply = linkReply_;
    }
    Answer(reply, res);
  });
  // The downloader may ask either way.
  auto setup = [this](const httplib::Request&, httplib::Response& res) {
    std::string bytes;
    {
      std::lock_guard lock(mutex_);
      bytes = setup_;
    }
    Answer(bytes, res);
  };
  server_->Get("/setup.exe", setup);
  server_->Post("/setup.exe", setup);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("flow server: no port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  if (!WaitUntil([this] { return server_->is_running(); }, 10s)) {
    // A constructor that throws gets no destructor call, and destroying a joinable thread ends the
    // program, so the thread is stopped and joined here.
    server_->stop();
    thread_.join();
    throw std::runtime_error("flow server: did not start");
  }
#ifdef _WIN32
  if (tls) front_ = std::make_unique<TTlsFront>(port_);
#endif
}

TFlowServer::~TFlowServer() {
#ifdef _WIN32
  front_.reset();
#endif
  // Set before the join: the endless and stalled answers watch this flag, and would otherwise keep
  // their handlers, and so the join, waiting.
  stopping_ = true;
  server_->stop();
  thread_.join();
}

void TFlowServer::Answer(const std::string& body, httplib::Response& res) {
  if (body == "<503>") {
    res.status = 503;
  } else if (body == "<huge>") {
    // Announces 2^60 bytes but sends one about every 10 ms, so the client sees a vast size and
    // little data.
    res.set_content_provider(std::size_t{1} << 60, "application/octet-stream",
                             [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                               std::this_thread::sleep_for(10ms);
                               return !stopping_ && sink.write("x", 1);
                             });
  } else if (body == "<stall>") {
    res.set_content_provider(100000, "application/octet-stream",
                             [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // The provider is called again at offset 5 after the first write,
                               // so each stalled request is counted once, then held until the
                               // server stops.
                               if (offset == 0) {
                                 ++stalled_;
                                 return sink.write("stall", 5);
                               }
                               while (!stopping_) std::this_thread::sleep_for(10ms);
                               return false;
                             });
  } else {
    res.set_content(body, "application/octet-stream");
  }
}

std::string TFlowServer::Url(const std::string& path) const {
#ifdef _WIN32
  if (front_) return "https://localhost:" + std::to_string(front_->Port()) + path;
#endif
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void TFlowServer::SetLinkReply(const std::string& reply) {
  std::lock_guard lock(mutex_);
  linkReply_ = reply;
  // Forgets the earlier query, so LinkQuery reports only requests made since this reply was set.
  linkQuery_.clear();
}

void TFlowServer::SetSetup(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  setup_ = bytes;
}

std::string TFlowServer::LinkQuery() {
  std::lock_guard lock(mutex_);
  return linkQuery_;
}

}  // namespace mi::test
