/*
 * Asks a service for a setup's address and decides what the user sees next. Proceed runs the
 * request while holding the view's operation gate, then tests for cancel, failure, an empty reply
 * and the record's fields, in that order. Only a "success" record with at least three fields
 * reaches install; the other outcomes of a request that ran lead back to the start page.
 */
#include "app/core/download_link_flow.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "analytics/tracker.h"
#include "app/core/reply_record.h"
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

TDownloadLinkFlow::TDownloadLinkFlow(IWizardView& view, TLinkService service)
    : view_(view), service_(std::move(service)) {}

void TDownloadLinkFlow::Proceed(const TInstall& install) {
  Proceed([this](bool& failed, std::string& reply) { RequestLink(failed, reply); }, install);
}

void TDownloadLinkFlow::Proceed(const TRequest& request, const TInstall& install) {
  bool failed = false;
  std::string reply;
  {
    // The install sequence takes the gate itself: nothing runs between.
    TOperationGate::TTurn turn(view_.Operation());
    // Without the turn the call ends before the request, leaving the page as it is.
    if (!turn) return;
    request(failed, reply);
  }

  // Tested before failed, so a cancelled request that also left an error text sends no failure
  // event and shows no message.
  if (view_.CancelPressed()) {
    ReturnToStartPage(view_, "");
    return;
  }
  if (failed) {
    GetGoogleAnalyticTracker().SendEvent(TActionTypes::atMiniInstaller, kLinkFailureLabel);
    ReturnToStartPage(view_, reply);
    return;
  }
  // An empty warning would close the program silently; say what happened.
  if (reply.empty()) {
    ReturnToStartPage(view_, "The download service sent an empty reply. Please try again later.");
    return;
  }
  const std::vector<std::string> fields = SplitReplyRecord(reply);
  // Guards the reads of fields[0] and fields[1] below; a reply that is no record is shown as it
  // came.
  if (fields.size() < 2) {
    ReturnToStartPage(view_, reply);
  } else if (fields[0] == "success" && fields.size() >= 3) {
    GetGoogleAnalyticTracker().SendEvent(TActionTypes::atMiniInstaller, kLinkSuccessLabel);
    // The address is the third field; a "success" record with only two fields ends in the last
    // branch instead.
    install(fields[2]);
  } else if (fields[0] == "error") {
    ReturnToStartPage(view_, fields[1].empty()
                                 ? "The download service reported an error without a message. Please try again later."
                                 : fields[1]);
  } else {
    ReturnToStartPage(view_, reply);
  }
}

void TDownloadLinkFlow::RequestLink(bool& failed, std::string& reply) {
  view_.ShowPage(TWizardPage::kProgressHeader);
  view_.ShowPage(TWizardPage::kMarquee);
  view_.SetMarqueeText("Sending request");
  // Clears an earlier press, so that Proceed's check after the request sees only a cancel made
  // during it.
  view_.SetCancelPressed(false);

  // The requester gets the addresses of fields and errorText, so both must outlive StartRequest.
  const std::vector<std::string> fields = {"action=get_mini_download", "product_id=" + service_.productId};
  std::string errorText;
  mi::net::TRequester requester(service_.url);
  requester.SetHttpParams(&fields)
      .SetRetryTimeout(service_.retryTimeout)
      .SetReplyLimits(mi::net::kLinkReplyLimits)
      .SetProgressCallback([this](mi::net::TProgressSender& sender, std::int32_t total, std::int32_t readed) {
        ShowTransferProgress(view_, sender, total, readed);
      })
      .SetCancelMarqBtn(view_.MarqueeCancelButton())
      .SetErrorStr(&errorText);
  reply = requester.StartRequest();
  // Read only after StartRequest, which may fill errorText; a text of blanks alone does not count
  // as failure.
  failed = !mi::net::TrimBlanks(errorText).empty();
  if (failed) reply = errorText;
}

}  // namespace mi::app
