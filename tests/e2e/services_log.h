#pragma once

// What maker-services records of the installer: its request log and the
// analytics hits in it.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "mi/build_settings.h"

namespace mi::test {

// The http port of the maker services that the installer's build settings name.
inline int ServicesHttpPort() {
  const std::string_view host = mi::settings::kSiteHost;
  return std::stoi(std::string(host.substr(host.rfind(':') + 1)));
}

// How often `part` occurs in `text` (requests in a log, lines of a program's log).
inline int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The hits' queries in the services' request log, in the order received.
inline std::vector<std::string> CollectQueries(const std::string& log) {
  std::vector<std::string> queries;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::string head = "POST /collect?";
    if (line.rfind(head, 0) != 0) continue;
    queries.push_back(line.substr(head.size(), line.rfind(' ') - head.size()));
  }
  return queries;
}

// One event hit of the wizard as it must arrive, byte for byte.
inline std::string EventQuery(const std::string& clientId, const std::string& action, const std::string& label) {
  const std::string name = "Vantrelle%20Cartora%20mini-installer%20%5Bver.%202.7.0%20(Build:%2041)%5D";
  return std::string("v=1&tid=") + mi::settings::kTrackingId + "&cid=" + clientId + "&t=event&uid=" + clientId +
         "&aid=cartora_merquill&an=" + name + "&av=2.7.0.41&ec=" + name + "&ea=" + action + "&el=" + label +
         "&ev=1";
}

}  // namespace mi::test
