#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mi::net {

// Failure codes in the WinInet numbering, so rules that key on them hold.
namespace wininet {
inline constexpr std::int32_t kTimeout = 12002;
inline constexpr std::int32_t kExtendedError = 12003;
inline constexpr std::int32_t kInternalError = 12004;
inline constexpr std::int32_t kInvalidUrl = 12005;
inline constexpr std::int32_t kUnrecognizedScheme = 12006;
inline constexpr std::int32_t kNameNotResolved = 12007;
inline constexpr std::int32_t kOperationCancelled = 12017;
inline constexpr std::int32_t kCannotConnect = 12029;
inline constexpr std::int32_t kConnectionAborted = 12030;
inline constexpr std::int32_t kConnectionReset = 12031;
inline constexpr std::int32_t kForceRetry = 12032;
inline constexpr std::int32_t kHttpsToHttpOnRedirect = 12040;
inline constexpr std::int32_t kInvalidServerResponse = 12152;
inline constexpr std::int32_t kRedirectFailed = 12156;
inline constexpr std::int32_t kSecureChannelError = 12157;
inline constexpr std::int32_t kCertificateRejected = 12175;
}  // namespace wininet

// A failure of a request: a platform code, or 0 for a refused status and a
// cancellation.
class EWinInetException : public std::runtime_error {
 public:
  EWinInetException(const std::string& message, std::int32_t errorCode)
      : std::runtime_error(message), errorCode_(errorCode) {}
  std::int32_t ErrorCode() const { return errorCode_; }

 private:
  std::int32_t errorCode_;
};

// Our own readable text for a code, without a trailing period, blank or line
// break; returns code.
std::int32_t WinInetErrorText(std::int32_t code, std::string& text);
std::string WinInetErrorText(std::int32_t code);

// The calling thread's last platform code: what the request's platform layer
// sets when a call fails (the stand-in for GetLastError).
std::int32_t LastPlatformError();
void SetLastPlatformError(std::int32_t code);

// Records the calling thread's last platform code process-wide and raises it
// as an EWinInetException; does nothing when that code is 0.
void RaiseLastWinInetError();

// The code of the most recent failure recorded by any thread.
std::int32_t LastWinInetError();

// The failure tag of an exception: its class name, and for an
// EWinInetException "_" and the code.
std::string FailureTag(const std::exception& e);

}  // namespace mi::net
