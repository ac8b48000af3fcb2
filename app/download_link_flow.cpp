/*
 * Takes a click on Proceed through to an install: the agreements are checked, the service is asked
 * for a link, and its reply leads either to the install sequence or back to the start pages with a
 * warning. RequestDownloadLink reports through its two reference parameters. A cancel travels
 * apart from them, in FCancelPressed.
 */
#include <string>
#include <vector>

#include "analytics/tracker.h"
#include "app/base_main_form.h"
#include "app/core/reply_record.h"
#include "mi/build_settings.h"
#include "net/reply_limits.h"
#include "net/requester.h"
#include "net/url.h"

namespace mi::app {

namespace {

using mi::analytics::GetGoogleAnalyticTracker;
using mi::analytics::TActionTypes;

constexpr const char* kLinkSuccessLabel = "User_received_download_link";
constexpr const char* kLinkFailureLabel = "User_download_link_failed";

}  // namespace

std::string TfmBaseMainForm::DownloadLinkServiceUrl() const {
  return std::string("https://") + mi::settings::kServiceHost + "/merquill/action_processor.php";
}

void TfmBaseMainForm::btDownloadClick() {
  if (!ValidateAgreements()) return;
  bool failed = false;
  std::string reply;
  RequestDownloadLink(failed, reply);

  // Tested before failed, so a cancel wins over an error text that came with it and the user sees
  // no warning.
  if (FCancelPressed) {
    ReturnToStartPage("");
    return;
  }
  if (failed) {
    GetGoogleAnalyticTracker().SendEvent(TActionTypes::atMiniInstaller, kLinkFailureLabel);
    ReturnToStartPage(reply);
    return;
  }
  // An empty warning would close the program silently; say what happened.
  if (reply.empty()) {
    ReturnToStartPage("The download service sent an empty reply. Please try again later.");
    return;
  }
  const std::vector<std::string> fields = SplitReplyRecord(reply);
  // The address is the third field, so a "success" record with only two fields passes both named
  // branches and ends in the last one, which shows the raw reply.
  if (fields.size() < 2) {
    ReturnToStartPage(reply);
  } else if (fields[0] == "success" && fields.size() >= 3) {
    GetGoogleAnalyticTracker().SendEvent(TActionTypes::atMiniInstaller, kLinkSuccessLabel);
    RunInstallSequence(fields[2], true);
  } else if (fields[0] == "error") {
    ReturnToStartPage(fields[1].empty()
                          ? "The download service reported an error without a message. Please try again later."
                          : fields[1]);
  } else {
    ReturnToStartPage(reply);
  }
}

void TfmBaseMainForm::RequestDownloadLink(bool& failed, std::string& reply) {
  ShowTopPage(tsProgressTop);
  ShowBottomPage(tsProgressMarq);
  lbProgressMarguee->SetLabel("Sending request");
  // Cleared before the request starts, or a cancel left from an earlier attempt would end this
  // one.
  FCancelPressed = false;

  // The requester gets the addresses of fields and errorText, so both are declared before it and
  // outlive it.
  const std::vector<std::string> fields = {"action=get_mini_download",
                                           "product_id=" + GetDownloadProductId()};
  std::string errorText;
  mi::net::TRequester requester(DownloadLinkServiceUrl());
  requester.SetHttpParams(&fields)
      .SetRetryTimeout(FLinkRetryTimeout)
      .SetReplyLimits(mi::net::kLinkReplyLimits)
      .SetProgressCallback([this](mi::net::TProgressSender& sender, std::int32_t total,
                                  std::int32_t readed) { OnTransferProgress(sender, total, readed); })
      .SetCancelMarqBtn(FCancelMargButton)
      .SetErrorStr(&errorText);
  reply = requester.StartRequest();
  // An error text of blanks alone counts as success. On failure the error replaces the reply, so
  // the caller shows the same variable either way.
  failed = !mi::net::TrimBlanks(errorText).empty();
  if (failed) reply = errorText;
}

}  // namespace mi::app
