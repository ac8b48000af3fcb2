// maker-services: one process, two loopback listeners. HTTPS carries the
// download-link service, the setup download and the agreement pages; HTTP
// carries the release notes, the ad server, the analytics collect endpoint and
// the control API that tests script it with.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "tools/maker-services/collect_routes.h"
#include "tools/maker-services/ad_service.h"
#include "tools/maker-services/options.h"
#include "tools/maker-services/routes.h"

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Binds to `port`, or to a free port when it is 0; returns the port or -1.
int Bind(httplib::Server& server, int port) {
  if (port == 0) return server.bind_to_any_port(kLoopback);
  return server.bind_to_port(kLoopback, port) ? port : -1;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = mi::tools::ParseOptions(argc, argv);
  if (parsed.help) {
    std::cout << mi::tools::UsageText();
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "maker-services: " << parsed.error << "\n" << mi::tools::UsageText();
    return 2;
  }
  const auto& options = parsed.options;

  // Signals are taken by sigwait below, not by whichever thread they hit.
  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGINT);
  sigaddset(&endSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

  httplib::SSLServer https(options.certFile.c_str(), options.keyFile.c_str());
  if (!https.is_valid()) {
    std::cerr << "maker-services: cannot use the TLS certificate " << options.certFile
              << " with key " << options.keyFile << "\n";
    return 1;
  }
  httplib::Server http;
  int httpsPort = Bind(https, options.httpsPort);
  int httpPort = Bind(http, options.httpPort);
  if (httpsPort < 0 || httpPort < 0) {
    std::cerr << "maker-services: cannot listen on " << kLoopback << " port "
              << (httpsPort < 0 ? options.httpsPort : options.httpPort) << "\n";
    return 1;
  }

  mi::tools::TServiceScript script(options.script);
  std::atomic<bool> stopping = false;
  mi::tools::RecordRequests(https, script);
  mi::tools::RecordRequests(http, script);
  mi::tools::AddServiceRoutes(https, script, httpsPort, stopping);
  mi::tools::AddSiteRoutes(http);
  mi::tools::TAdService ads(options.ads, options.bannerDir);
  mi::tools::AddAdRoutes(http, ads);
  mi::tools::AddControlRoutes(http, script);
  mi::tools::TCollectLog hits;
  mi::tools::AddCollectRoutes(http, hits);

  std::thread httpsThread([&] { https.listen_after_bind(); });
  std::thread httpThread([&] { http.listen_after_bind(); });
  std::printf("maker-services ready https=%d http=%d\n", httpsPort, httpPort);
  std::fflush(stdout);

  int signal = 0;
  sigwait(&endSignals, &signal);
  stopping = true;
  https.stop();
  http.stop();
  httpsThread.join();
  httpThread.join();
  return 0;
}
