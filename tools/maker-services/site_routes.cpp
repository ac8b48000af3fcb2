#include "tools/maker-services/routes.h"
#include "tools/maker-services/site_pages.h"

namespace mi::tools {

void AddSiteRoutes(httplib::Server& http) {
  http.Get("/qx_redirector.php", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("product_code") == "cartora_merquill" &&
        req.get_param_value("action") == "get_last_news") {
      res.set_content(std::string(ReleaseNotesPage()), "text/html; charset=utf-8");
      return;
    }
    res.status = 404;
    res.set_content("Unknown redirect\n", "text/plain");
  });
  // The ad server (ad_routes.cpp) and the analytics collect endpoint
  // (collect_routes.cpp) have routes of their own.
}

}  // namespace mi::tools
