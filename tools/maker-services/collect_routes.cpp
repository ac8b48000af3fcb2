/*
 * Records the query string of each analytics post and lists them again on request. Both routes
 * share one TCollectLog, whose lock lets handlers run on several threads; the log must outlive the
 * server's routes.
 */
#include "tools/maker-services/collect_routes.h"

#include <cstdio>

namespace mi::tools {

void TCollectLog::Add(std::string query) {
  std::lock_guard lock(mutex_);
  hits_.push_back(std::move(query));
}

std::string TCollectLog::Text() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& hit : hits_) text.append(hit).append("\n");
  return text;
}

void AddCollectRoutes(httplib::Server& http, TCollectLog& log) {
  http.Post("/collect", [&log](const httplib::Request& req, httplib::Response& res) {
    // The target as sent, so the hit's own encoding shows.
    const auto query = req.target.find('?');
    // A post without a query is still recorded, as an empty line.
    std::string hit = query == std::string::npos ? "" : req.target.substr(query + 1);
    std::printf("hit: %s\n", hit.c_str());
    // Shows the hit at once even when output goes to a pipe.
    std::fflush(stdout);
    log.Add(std::move(hit));
    res.set_content("GIF89a", "image/gif");
  });
  http.Get("/control/hits", [&log](const httplib::Request&, httplib::Response& res) {
    res.set_content(log.Text(), "text/plain");
  });
}

}  // namespace mi::tools
