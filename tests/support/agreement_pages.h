#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mi::test {

// The web site's agreement pages on loopback, for the viewers' tests: a page
// answers with the text set for its id (empty until set) in the site's code
// page, and every request's target is kept. TServer is httplib::Server or,
// with its certificate and key, httplib::SSLServer.
template <class TServer>
class TAgreementPages {
 public:
  template <class... TServerArgs>
  explicit TAgreementPages(TServerArgs&&... serverArgs) : server_(std::forward<TServerArgs>(serverArgs)...) {
    server_.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      requests_.push_back(request.target);
      response.set_content(replies_[request.get_param_value("id")], "text/html; charset=windows-1252");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TAgreementPages() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  TAgreementPages(const TAgreementPages&) = delete;
  TAgreementPages& operator=(const TAgreementPages&) = delete;

  // 0 when no port could be had.
  int Port() const { return port_; }

  void Reply(const std::string& id, const std::string& body) {
    std::lock_guard lock(mutex_);
    replies_[id] = body;
  }
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  TServer server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::string> replies_;
  std::vector<std::string> requests_;
};

}  // namespace mi::test
