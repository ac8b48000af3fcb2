/*
 * Lets tests steer the running services over HTTP by turning requests under /control/ into edits
 * or reads of one shared TServiceScript, and logs the other requests for them to read back. Input
 * that needs parsing is checked before it is stored, so a 400 means the settings are unchanged.
 * The handlers keep a reference to the script, which must outlive the server.
 */
#include <cstdint>

#include "tools/maker-services/routes.h"

namespace mi::tools {
namespace {

void BadRequest(httplib::Response& res, const std::string& why) {
  res.status = 400;
  res.set_content(why + "\n", "text/plain");
}

// Applies the download fields present in the request; returns an error or "".
std::string ApplyDownloadFields(const httplib::Request& req, TDownloadScript& download) {
  // An absent parameter gives no error and leaves its target alone; one that is present but empty
  // reaches AssignCount and is refused.
  auto number = [&](const char* name, long max, auto& target) -> std::string {
    return req.has_param(name) ? AssignCount(name, req.get_param_value(name), max, target)
                               : std::string();
  };
  // Edits go to a copy, so fail=3&mode=x reports the bad mode and leaves failNext as it was.
  TDownloadScript changed = download;
  for (auto error : {number("fail", 1'000'000, changed.failNext),
                     number("rate", 1L << 40, changed.bytesPerSecond),
                     number("delay", 3'600'000, changed.delayMs)})
    if (!error.empty()) return error;
  if (req.has_param("mode")) {
    auto mode = ParseFailMode(req.get_param_value("mode"));
    if (!mode) return "mode is 500 or drop";
    changed.failMode = *mode;
  }
  if (req.has_param("file")) changed.file = req.get_param_value("file");
  download = changed;
  return "";
}

}  // namespace

void AddControlRoutes(httplib::Server& http, TServiceScript& script) {
  http.Post("/control/reply", [&script](const httplib::Request& req, httplib::Response& res) {
    // An empty body still counts as a reply: clients then get empty text, not the built-in answer,
    // until a new reply or a reset.
    script.Change([&](TScriptSettings& s) { s.linkReply = req.body; });
    res.set_content("ok\n", "text/plain");
  });
  http.Post("/control/download", [&script](const httplib::Request& req, httplib::Response& res) {
    std::string error;
    // Parsing runs under the script's lock, so two simultaneous requests can't overwrite each
    // other's fields; the answer is written after the lock is released.
    script.Change([&](TScriptSettings& s) { error = ApplyDownloadFields(req, s.download); });
    if (!error.empty()) return BadRequest(res, error);
    res.set_content("ok\n", "text/plain");
  });
  http.Post("/control/agreements", [&script](const httplib::Request& req, httplib::Response& res) {
    auto mode = ParseAgreementMode(req.get_param_value("mode"));
    if (!mode) return BadRequest(res, "mode is ok, fail, drop or blank");
    script.Change([&](TScriptSettings& s) { s.agreements = *mode; });
    res.set_content("ok\n", "text/plain");
  });
  http.Get("/control/log", [&script](const httplib::Request&, httplib::Response& res) {
    res.set_content(script.LogText(), "text/plain");
  });
  http.Post("/control/reset", [&script](const httplib::Request&, httplib::Response& res) {
    script.Reset();
    res.set_content("ok\n", "text/plain");
  });
}

void RecordRequests(httplib::Server& server, TServiceScript& script) {
  server.set_pre_routing_handler([&script](const httplib::Request& req, httplib::Response&) {
    // The body is not read yet at this point: its declared length stands in.
    if (req.path.rfind("/control/", 0) != 0)
      script.Record(req.method, req.target,
                    req.get_header_value<std::uint64_t>("Content-Length"));
    // Unhandled makes httplib go on to the normal routes.
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

}  // namespace mi::tools
