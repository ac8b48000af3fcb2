/*
 * Makes one GET attempt for the base class's loop, where true ends the work and false leads to
 * another try.
 */
#include "net/request_thread.h"

#include "platform/ansi_code_page.h"
#include "net/url.h"

namespace mi::net {

TRequestThread& TRequestThread::SetHttpParams(const std::vector<std::string>* fields) {
  httpParams_ = ParamsToQuery(fields);
  return *this;
}

bool TRequestThread::RunAttempt() {
  TAttemptRequest request(*this);
  // Termination was already requested, so true ends the loop with nothing reported.
  if (!request) return true;
  request->SetReplyLimits(limits_);
  std::string bytes;
  const auto got = request->Get(url_, httpParams_, bytes);
  if (got) {
    ReportSuccess();
    response_ = platform::AnsiToUtf8(bytes);
    return true;
  }
  if (!IsKilled()) ReportFailure(got.ErrorText(), request->ExceptionStr());
  return false;
}

}  // namespace mi::net
