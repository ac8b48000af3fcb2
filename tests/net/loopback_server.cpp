#include "net/loopback_server.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "net/test_pki.h"
#include "support/bounded_wait.h"
#include "support/free_port.h"

namespace mi::test {

namespace {

int IntParam(const httplib::Request& req, const char* name, int fallback) {
  return req.has_param(name) ? std::stoi(req.get_param_value(name)) : fallback;
}

// chunks of 16384 pattern bytes, 100 ms apart, with Content-Length.
void SlowBody(httplib::Response& res, std::size_t chunks) {
  res.set_content_provider(chunks * 16384, "application/octet-stream",
                           [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                             const std::string chunk = PatternBytes(offset + 16384).substr(offset);
                             return sink.write(chunk.data(), chunk.size());
                           });
}

}  // namespace

std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

TLoopbackServer::TLoopbackServer(bool tls) : tls_(tls) {
#ifdef _WIN32
  // TLS is ended in front of the plain server (linux_services.h).
  server_ = std::make_unique<httplib::Server>();
#else
  if (tls)
    server_ = std::make_unique<httplib::SSLServer>(TestPki().serverCert, TestPki().serverKey);
  else
    server_ = std::make_unique<httplib::Server>();
#endif
  AddRoutes();
  // The checked builds run TLS many times slower; the server must not give
  // up on a handshake or a request the client is still sending.
  server_->set_read_timeout(30, 0);
  server_->set_write_timeout(30, 0);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: no port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  if (!WaitUntil([this] { return server_->is_running(); }, std::chrono::seconds(10))) {
    server_->stop();
    thread_.join();
    throw std::runtime_error("loopback server: did not start");
  }
#ifdef _WIN32
  if (tls) front_ = std::make_unique<TTlsFront>(port_);
#endif
}

TLoopbackServer::~TLoopbackServer() {
#ifdef _WIN32
  front_.reset();
#endif
  stopping_ = true;
  ReleaseStalls();
  server_->stop();
  thread_.join();
}

std::string TLoopbackServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://" + Host() + ":" + std::to_string(Port()) + path;
}

void TLoopbackServer::ReleaseStalls() {
  std::lock_guard lock(stallMutex_);
  released_ = true;
  stallCv_.notify_all();
}

int TLoopbackServer::Hits(const std::string& path) {
  std::lock_guard lock(hitsMutex_);
  return hits_[path];
}

void TLoopbackServer::Route(const std::string& path, httplib::Server::Handler handler) {
  auto counted = [this, path, handler](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(hitsMutex_);
      ++hits_[path];
    }
    handler(req, res);
  };
  server_->Get(path, counted);
  server_->Post(path, counted);
}

void TLoopbackServer::AddRoutes() {
  using httplib::Request;
  using httplib::Response;
  Route("/ok", [](const Request&, Response& res) { res.set_content("hello world", "text/plain"); });
  Route("/empty", [](const Request&, Response& res) { res.set_content("", "text/plain"); });
  Route("/chunked", [](const Request&, Response& res) {
    res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
      if (offset == 0) {
        sink.write("abc", 3);
      } else {
        sink.write("def", 3);
        sink.done();
      }
      return true;
    });
  });
  Route("/bytes", [](const Request& req, Response& res) {
    res.set_content(PatternBytes(static_cast<std::size_t>(IntParam(req, "n", 0))),
                    "application/octet-stream");
  });
  Route("/echo", [](const Request& req, Response& res) {
    const auto mark = req.target.find('?');
    const std::string query = mark == std::string::npos ? "" : req.target.substr(mark + 1);
    res.set_content(req.method + "\n" + query + "\n" + req.get_header_value("Content-Type") + "\n" +
                        req.get_header_value("Accept") + "\n" + req.body,
                    "text/plain");
  });
  Route("/status", [](const Request& req, Response& res) {
    res.status = IntParam(req, "code", 500);
    if (req.has_param("realm"))
      res.set_header(res.status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate",
                     "Basic realm=\"" + req.get_param_value("realm") + "\"");
  });
  Route("/auth", [](const Request& req, Response& res) {
    // "user:secret" in Base64.
    if (req.get_header_value("Authorization") == "Basic dXNlcjpzZWNyZXQ=")
      res.set_content("welcome", "text/plain");
    else {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"loopback\"");
    }
  });
  Route("/slow", [](const Request& req, Response& res) {
    SlowBody(res, static_cast<std::size_t>(IntParam(req, "chunks", 10)));
  });
  Route("/stall", [this](const Request&, Response& res) {
    res.set_content_provider(1 << 20, "application/octet-stream",
                             [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset == 0) {
                                 ++stalled_;
                                 const std::string chunk = PatternBytes(16384);
                                 return sink.write(chunk.data(), chunk.size());
                               }
                               std::unique_lock lock(stallMutex_);
                               stallCv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
                               return false;
                             });
  });
  Route("/drop", [](const Request&, Response& res) {
    res.set_content_provider(100000, "application/octet-stream",
                             [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset > 0) return false;  // closes the connection
                               const std::string chunk = PatternBytes(1000);
                               return sink.write(chunk.data(), chunk.size());
                             });
  });
  Route("/flaky", [this](const Request& req, Response& res) {
    if (flakyHits_++ < failCount_) {
      if (!req.has_param("drop")) {
        res.status = 503;
        return;
      }
      res.set_content_provider(100000, "application/octet-stream",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;
                                 const std::string chunk(1000, 'X');
                                 return sink.write(chunk.data(), chunk.size());
                               });
      return;
    }
    if (!req.has_param("chunks")) {
      res.set_content("ok", "text/plain");
      return;
    }
    SlowBody(res, static_cast<std::size_t>(IntParam(req, "chunks", 1)));
  });
  Route("/endless", [this](const Request&, Response& res) {
    res.set_chunked_content_provider("application/octet-stream",
                                     [this](std::size_t, httplib::DataSink& sink) {
                                       if (stopping_) return false;
                                       const std::string chunk = PatternBytes(16384);
                                       endlessBytes_ += chunk.size();
                                       return sink.write(chunk.data(), chunk.size());
                                     });
  });
  Route("/drip", [this](const Request&, Response& res) {
    res.set_content_provider(1000, "application/octet-stream",
                             [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               for (int i = 0; i < 10 && !stopping_; ++i)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
                               if (stopping_) return false;
                               const char byte = static_cast<char>('a' + offset % 26);
                               return sink.write(&byte, 1);
                             });
  });
  Route("/redirect", [](const Request& req, Response& res) {
    res.set_redirect(req.get_param_value("to"));
  });
}

int ClosedPort() { return FreeLoopbackPort(); }

}  // namespace mi::test

namespace mi::test {

TRawServer::TRawServer(std::string reply) : reply_(std::move(reply)) {
  listenSocket_ = BindLoopback(port_);
  if (listenSocket_ == kNoSocket || ::listen(listenSocket_, 1) != 0) throw std::runtime_error("raw server: no port");
  thread_ = std::thread([this] {
    const TSocket client = ::accept(listenSocket_, nullptr, nullptr);
    if (client == kNoSocket) return;
    char buffer[4096];
    while (head_.find("\r\n\r\n") == std::string::npos) {
      const auto got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head_.append(buffer, static_cast<std::size_t>(got));
    }
#ifdef _WIN32
    ::send(client, reply_.data(), static_cast<int>(reply_.size()), 0);
    ::shutdown(client, SD_SEND);  // the reply is all there is, then the close
#else
    ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
#endif
    CloseSocket(client);
  });
}

TRawServer::~TRawServer() {
#ifdef _WIN32
  CloseSocket(std::exchange(listenSocket_, kNoSocket));  // wakes an accept that never got a client
  if (thread_.joinable()) thread_.join();
#else
  ::shutdown(listenSocket_, SHUT_RDWR);  // wakes an accept that never got a client
  if (thread_.joinable()) thread_.join();
  CloseSocket(listenSocket_);
#endif
}

std::string TRawServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string TRawServer::RequestHead() {
  if (thread_.joinable()) thread_.join();
  return head_;
}

}  // namespace mi::test
