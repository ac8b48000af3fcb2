#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

namespace mi::tools {

// The analytics hits received, as the query of each post.
class TCollectLog {
 public:
  void Add(std::string query);
  std::string Text() const;  // one hit a line, oldest first

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> hits_;
};

// HTTP: the analytics collect endpoint (POST /collect) answers every hit
// with 200 and records its query; GET /control/hits lists them. Each hit is
// also printed on standard output.
void AddCollectRoutes(httplib::Server& http, TCollectLog& log);

}  // namespace mi::tools
