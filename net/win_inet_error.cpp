/*
 * Carries a failed request's code from the platform layer to whoever reports it. The code is first
 * set for the calling thread, then raised as an exception with a readable text, and on the way
 * copied to a process-wide slot that other threads can read. Setting must come before raising on
 * the same thread, since a code of 0 raises nothing.
 */
#include "net/win_inet_error.h"

#include "platform/exception_class_name.h"

#include <atomic>

namespace mi::net {

namespace {

std::atomic<std::int32_t> g_lastWinInetError{0};
// One per thread, so a failure elsewhere cannot replace the code between setting and raising it.
thread_local std::int32_t t_lastPlatformError = 0;

const char* KnownText(std::int32_t code) {
  switch (code) {
    case wininet::kTimeout: return "The operation timed out";
    case wininet::kExtendedError: return "The server returned extended information";
    case wininet::kInternalError: return "An internal error occurred in the transfer";
    case wininet::kInvalidUrl: return "The address is not valid";
    case wininet::kUnrecognizedScheme: return "The address uses a protocol that is not supported";
    case wininet::kNameNotResolved: return "The server name or address could not be resolved";
    case wininet::kOperationCancelled: return "The operation was cancelled";
    case wininet::kCannotConnect: return "A connection with the server could not be established";
    case wininet::kConnectionAborted: return "The connection with the server was ended abnormally";
    case wininet::kConnectionReset: return "The connection with the server was reset";
    case wininet::kForceRetry: return "The request must be sent again";
    case wininet::kHttpsToHttpOnRedirect:
      return "A redirect from a secure to a non-secure address was refused";
    case wininet::kInvalidServerResponse: return "The server response could not be parsed";
    case wininet::kRedirectFailed: return "The redirection failed";
    case wininet::kSecureChannelError: return "A secure connection with the server could not be set up";
    case wininet::kCertificateRejected: return "The server's certificate could not be verified";
    default: return nullptr;
  }
}

}  // namespace

std::int32_t WinInetErrorText(std::int32_t code, std::string& text) {
  const char* known = KnownText(code);
  // A code without a text of its own still shows its number: 12999 gives "Internet error 12999".
  text = known ? known : "Internet error " + std::to_string(code);
  return code;
}

std::string WinInetErrorText(std::int32_t code) {
  std::string text;
  WinInetErrorText(code, text);
  return text;
}

std::int32_t LastPlatformError() { return t_lastPlatformError; }
void SetLastPlatformError(std::int32_t code) { t_lastPlatformError = code; }

void RaiseLastWinInetError() {
  // Raising does not clear the thread's code: a second call raises the same one again until
  // SetLastPlatformError changes it.
  const std::int32_t code = t_lastPlatformError;
  if (code == 0) return;
  // Stored before the throw, so a handler that asks LastWinInetError finds this failure or a later
  // one.
  g_lastWinInetError.store(code);
  throw EWinInetException(WinInetErrorText(code), code);
}

std::int32_t LastWinInetError() { return g_lastWinInetError.load(); }

std::string FailureTag(const std::exception& e) {
  std::string tag = platform::ExceptionClassName(e);
  // The pointer form of the cast gives null for other exceptions, which keep the bare class name;
  // code 12002 appends "_12002".
  if (auto* inet = dynamic_cast<const EWinInetException*>(&e))
    tag += "_" + std::to_string(inet->ErrorCode());
  return tag;
}

}  // namespace mi::net
