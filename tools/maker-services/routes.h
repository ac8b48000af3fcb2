#pragma once

#include <atomic>

#include <httplib.h>

#include "tools/maker-services/service_script.h"

namespace mi::tools {

// Records every request but those of the control API in the script's log,
// before it is routed, so dropped replies are recorded too.
void RecordRequests(httplib::Server& server, TServiceScript& script);

// HTTPS: the download-link service, the setup download, the agreement pages.
// Slow and delayed replies give up once `stopping` is set.
void AddServiceRoutes(httplib::Server& https, TServiceScript& script, int httpsPort,
                      const std::atomic<bool>& stopping);

// HTTP: the web site's release notes; later the collect endpoint.
void AddSiteRoutes(httplib::Server& http);

// HTTP: how tests script the services and read what they received.
void AddControlRoutes(httplib::Server& http, TServiceScript& script);

}  // namespace mi::tools
