#pragma once

#include <functional>
#include <string>

#include "app/core/wizard_view.h"

namespace mi::app {

// Where the download link comes from.
struct TLinkService {
  std::string url;        // the action endpoint
  std::string productId;  // the product whose setup is asked for
  int retryTimeout = 30;  // how long the request retries, in seconds
};

// "Proceed to Installation" once the agreements are accepted: asks the
// service for the setup's address and hands it to the install sequence, or
// returns to the start pages saying why not.
class TDownloadLinkFlow {
 public:
  // failed: reply holds why instead of the service's reply.
  using TRequest = std::function<void(bool& failed, std::string& reply)>;
  using TInstall = std::function<void(const std::string& address)>;

  TDownloadLinkFlow(IWizardView& view, TLinkService service);

  // request stands for RequestLink where the window replaces it. Nothing
  // happens while another operation runs.
  void Proceed(const TRequest& request, const TInstall& install);
  void Proceed(const TInstall& install);

  // The request on the marquee page, cancellable there.
  void RequestLink(bool& failed, std::string& reply);

 private:
  IWizardView& view_;
  TLinkService service_;
};

}  // namespace mi::app
