#include "net/http_request.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>
#include <tuple>
#include <utility>

#include "platform/exception_class_name.h"
#include "platform/ansi_code_page.h"
#include "platform/unicode_text.h"
#include "platform/ascii_text.h"
#include "platform/web_address.h"
#include "net/credentials_store.h"
#include "net/curl_transfer.h"
#include "net/desktop_proxy.h"
#include "net/proxy_config.h"
#include "net/proxy_sign_in.h"
#include "platform/warning_line.h"

namespace mi::net {

namespace {

[[noreturn]] void Fail(std::int32_t code) {
  SetLastPlatformError(code);
  RaiseLastWinInetError();
  throw EWinInetException(WinInetErrorText(code), code);  // code is never 0 here
}

// A transfer that libcurl gave up on: the user sees our WinInet text, the
// diagnostics also libcurl's own account of it, which names the cause.
[[noreturn]] void FailTransfer(const mi::platform::TStatus& sent, bool redirectRefused) {
  const std::int32_t code = WinInetCodeFor(static_cast<CURLcode>(sent.ErrorCode()), redirectRefused);
  mi::platform::WriteWarningLine(WinInetErrorText(code) + " (libcurl: " + sent.ErrorText() + ")");
  Fail(code);
}

// The port text as a port number; 0 when it is empty or not one.
long ReadPort(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return 0;
  const long port = std::stol(text);
  return port <= 65535 ? port : 0;
}

bool IsHostName(const std::string& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

// The port connected to; 0 lets curl use 80.
long PortOf(const TUrlParts& parts, bool secure) {
  const long port = ReadPort(parts.port);
  return secure && port == 0 ? 443 : port;
}

// The address curl is given: only ever http or https.
std::string BuildAddress(const TUrlParts& parts, bool secure) {
  if (!IsHostName(parts.host)) Fail(wininet::kInvalidUrl);
  const long port = PortOf(parts, secure);
  std::string address = secure ? "https://" : "http://";
  address += parts.host;
  if (port != 0) address += ":" + std::to_string(port);
  address += parts.path.empty() ? "/" : parts.path;
  return address;
}

[[noreturn]] void FailTooLarge(std::size_t cap) {
  throw EWinInetException("The reply is larger than the " + std::to_string(cap) + " bytes allowed", 0);
}

// The realm of a challenge ("Basic realm=\"x\""), capped: the text is the peer's.
std::string RealmOf(std::string_view challenge) {
  const std::string lower = platform::LowerAscii(std::string(challenge));
  const auto at = lower.find("realm=");
  if (at == std::string::npos) return "";
  std::string_view value = challenge.substr(at + 6);
  std::string realm;
  if (!value.empty() && value.front() == '"') {
    value.remove_prefix(1);
    realm = std::string(value.substr(0, value.find('"')));
  } else {
    realm = std::string(value.substr(0, value.find_first_of(", ")));
  }
  // The peer's bytes: valid UTF-8 without controls, cut on a character.
  return platform::PrintableText(realm, 200);
}

// The scheme and "host:port" of a normalised proxy address.
std::pair<std::string, std::string> SchemeAndHostOf(const std::string& address) {
  const auto sep = address.find("://");
  if (sep == std::string::npos) return {"http", address};
  return {address.substr(0, sep), address.substr(sep + 3)};
}

// Whom a server's 401 came from: the address of the last reply, which a
// redirect may have moved to another server.
struct TAsker {
  bool secure = false;
  std::string host;
  long port = 0;  // never 0
  std::string Key() const { return ServerKey(secure, host, port); }
};

TAsker AskerOf(const std::string& effectiveUrl) {
  const TUrlParts parts = ParseUrl(effectiveUrl);
  TAsker asker;
  asker.secure = parts.scheme == "https";
  asker.host = parts.host;
  asker.port = ReadPort(parts.port);
  if (asker.port == 0) asker.port = asker.secure ? 443 : 80;
  return asker;
}

std::int32_t Low32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

// Receives one exchange's headers and body on the requesting thread.
class THttpRequest::TExchange : public ITransferListener {
 public:
  TExchange(THttpRequest& request, TCurlTransfer& transfer, std::string& out)
      : request_(request), transfer_(transfer), out_(out) {}

  void OnHeaderLine(std::string_view line) override {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (platform::StartsWithNoCase(line, "http/")) {
      // "HTTP/1.1 404 Not Found": the reply's status and reason phrase.
      auto space = line.find(' ');
      std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
      auto space2 = rest.find(' ');
      const std::string code(rest.substr(0, space2));
      status_ = ReadPort(code) ? std::stol(code) : 0;
      reason_ = space2 == std::string_view::npos ? "" : TrimBlanks(rest.substr(space2 + 1));
      realm_.clear();
      basicOffered_ = strongerOffered_ = logonSchemeOffered_ = false;
    } else if (platform::StartsWithNoCase(line, "www-authenticate:") ||
               platform::StartsWithNoCase(line, "proxy-authenticate:")) {
      const std::string_view challenge = line.substr(line.find(':') + 1);
      const std::string scheme = platform::LowerAscii(TrimBlanks(challenge.substr(0, challenge.find_first_of(" ,", 1))));
      if (scheme == "basic") basicOffered_ = true;
      if (scheme == "digest" || scheme == "ntlm") strongerOffered_ = true;
      if (scheme == "negotiate" || scheme == "ntlm") logonSchemeOffered_ = true;
      if (realm_.empty()) realm_ = RealmOf(challenge);
      if (status_ == 407 && !proxyChallenged_) {
        // The proxy asked in this exchange; a later 401 in its realm is the
        // proxy refusing what was sent to it.
        proxyChallenged_ = true;
        proxyRealm_ = realm_;
      }
    } else if (status_ >= 300 && status_ < 400 && platform::StartsWithNoCase(line, "location:")) {
      plainRedirect_ = platform::StartsWithNoCase(TrimBlanks(line.substr(9)), "http:");
    }
  }

  bool OnBody(const char* data, std::size_t size) override {
    try {
      if (!bodyStarted_) {
        if (transfer_.ResponseCode() != 200) {
          refused_ = true;  // the body of a refused reply reaches nobody
          return false;
        }
        bodyStarted_ = true;
        request_.bytesReaded_ = 0;
        const std::int64_t announced = transfer_.ContentLength();
        request_.totalSize_ = Low32(announced);
        if (announced > 0 && static_cast<std::uint64_t>(announced) > cap_) FailTooLarge(cap_);
        if (announced >= 0 && request_.fileStream_) request_.fileStream_->Expect(announced);
      }
      received_ += size;
      if (received_ > cap_) FailTooLarge(cap_);
      if (request_.fileStream_)
        request_.fileStream_->Write(data, size);
      else
        out_.append(data, size);
      request_.bytesReaded_ = Low32(static_cast<std::uint32_t>(request_.bytesReaded_) + size);
      if (request_.progressProc_)
        request_.progressProc_(request_, request_.totalSize_, request_.bytesReaded_);
      return true;
    } catch (...) {
      error_ = std::current_exception();
      return false;
    }
  }

  // Before the same exchange is sent again with credentials.
  void Restart() {
    status_ = 0;
    reason_.clear();
    realm_.clear();
    proxyRealm_.clear();
    plainRedirect_ = bodyStarted_ = refused_ = false;
    basicOffered_ = strongerOffered_ = logonSchemeOffered_ = proxyChallenged_ = false;
    received_ = 0;
    error_ = nullptr;
  }

  THttpRequest& request_;
  TCurlTransfer& transfer_;
  std::string& out_;
  const std::size_t cap_ = request_.MaxReplySize();
  std::uint64_t received_ = 0;
  long status_ = 0;
  std::string reason_;
  std::string realm_;  // of the last challenge
  // What the last reply's challenges offer: Basic alone sends the password
  // as it is.
  bool basicOffered_ = false;
  bool strongerOffered_ = false;
  // Negotiate or NTLM: what the logged-on user's sign-in goes by.
  bool logonSchemeOffered_ = false;
  bool proxyChallenged_ = false;  // a 407 came in this exchange
  std::string proxyRealm_;        // and named this realm
  bool plainRedirect_ = false;
  bool bodyStarted_ = false;
  bool refused_ = false;
  std::exception_ptr error_;
};

THttpRequest::~THttpRequest() { InternetCloseHandles(); }

mi::platform::TStatus THttpRequest::Get(const std::string& url, const std::string& inData,
                                        std::string& outData) {
  return Guarded(false, inData.empty() ? url : url + "?" + inData, {}, outData);
}

mi::platform::TStatus THttpRequest::Post(const std::string& url, const std::string& inData,
                                         std::string& outData) {
  return Guarded(true, url, inData, outData);
}

mi::platform::TStatus THttpRequest::Guarded(bool post, const std::string& url, const std::string& body,
                                            std::string& outData) {
  outData.clear();
  // The exchange throws; from here on its failures are values. The code is
  // this request's own: another thread's failure must not decide it.
  try {
    Run(post, url, body, outData);
    exceptionStr_.clear();
    return {};
  } catch (const EWinInetException& e) {
    outData.clear();
    exceptionStr_ = FailureTag(e);
    return mi::platform::TError{e.what(), e.ErrorCode()};
  } catch (const std::exception& e) {
    outData.clear();
    exceptionStr_ = platform::ExceptionClassName(e);
    return mi::platform::TError{e.what(), 0};
  }
}

void THttpRequest::Cancel() {
  cancelled_.store(true);
  InternetCloseHandles();
}

void THttpRequest::InternetCloseHandles() {
  std::lock_guard lock(handlesMutex_);
  if (TCurlTransfer* open = std::exchange(openTransfer_, nullptr)) open->Abort();
  if (TProxyLookupCancel* lookup = std::exchange(openLookup_, nullptr)) lookup->Cancel();
}

bool THttpRequest::AskForCredentials(const TCredentialsRequest& request, TCredentials& answer) {
  if (credentials_) return credentials_(request, answer);
  // On the UI thread nothing else can cancel the request while the user is asked.
  return PromptForCredentials(request, {}, answer);
}

void THttpRequest::Publish(TCurlTransfer* transfer, TProxyLookupCancel* lookup) {
  std::lock_guard lock(handlesMutex_);
  openTransfer_ = transfer;
  openLookup_ = lookup;
}

std::size_t THttpRequest::MaxReplySize() const {
  if (maxReplySize_) return *maxReplySize_;
  return fileStream_ ? std::numeric_limits<std::size_t>::max() : kDefaultReplyLimits.maxBytes;
}

std::chrono::milliseconds THttpRequest::Deadline() const {
  if (deadline_) return *deadline_;
  return fileStream_ ? std::chrono::milliseconds(0) : kDefaultReplyLimits.deadline;
}

void THttpRequest::CheckCancelled() const {
  if (cancelled_.load()) throw EWinInetException("Request has been cancelled", 0);
}

void THttpRequest::Run(bool post, const std::string& url, const std::string& body,
                       std::string& outData) {
  outData.clear();
  totalSize_ = 0;
  bytesReaded_ = 0;
  const TUrlParts parts = ParseUrl(url);
  // Whatever the caller checked: no other scheme is fetched as if it were http.
  const std::string scheme = TrimBlanks(parts.scheme);
  if (!scheme.empty() && !platform::IsWebScheme(scheme)) Fail(wininet::kUnrecognizedScheme);
  const bool secure = platform::StartsWithNoCase(TrimBlanks(url), "https");

  auto transfer = std::make_unique<TCurlTransfer>();
  if (!transfer->IsOpen()) FailTransfer(transfer->OpenStatus(), false);
  TProxyLookupCancel lookupCancel;
  Publish(transfer.get(), &lookupCancel);
  // The handles are released by this thread only, whoever aborted them.
  struct TRelease {
    THttpRequest& self;
    ~TRelease() { self.Publish(nullptr, nullptr); }
  } release{*this};
  CheckCancelled();

  TTransferOptions options;
  options.url = BuildAddress(parts, secure);
  options.post = post;
  options.body = body;
  options.secure = secure;
  const long port = PortOf(parts, secure);
  // The lookup may run an automatic configuration script: a cancel or an
  // abort of the request ends it.
  const TProxyChoice proxy = ProxyFor(options.url, secure, parts.host, port, &lookupCancel);
  if (transfer->Aborted()) {
    CheckCancelled();
    Fail(wininet::kOperationCancelled);
  }
  options.proxy = proxy.address;
  // Kept credentials first: the user gave them when earlier ones were refused.
  std::string serverKey = ServerKey(secure, parts.host, port);
  const std::string proxyKey = proxy.Direct() ? "" : ProxyKey(proxy.address);
  TCredentials server(parts.user, parts.password);
  if (auto kept = StoredCredentials(serverKey)) server = *kept;
  TCredentials viaProxy =
      proxy.Direct() ? TCredentials() : CredentialsForProxy(proxy.address, {proxy.user, proxy.password});
  bool followedToAsker = false;
  // Set once the proxy refused the logged-on user or could not be answered
  // with them: from then on it gets what the user types.
  bool logonRefused = false;
  // Each only ever goes to whom it is for; curl sends them in answer to a
  // challenge only.
  auto useCredentials = [&] {
    options.user = server.user;
    options.password = server.password;
    options.proxyUser = viaProxy.user;
    options.proxyPassword = viaProxy.password;
    options.proxyLogon = kProxyLogonSignIn && !proxyKey.empty() && viaProxy.Empty() && !logonRefused;
  };
  int proxyQuestions = 0;
  int serverQuestions = 0;
  useCredentials();
  struct TWipeOptions {
    TTransferOptions& o;
    ~TWipeOptions() {
      for (std::string* text : {&o.user, &o.password, &o.proxyUser, &o.proxyPassword}) WipeText(*text);
    }
  } wipeOptions{options};
  options.minimumBytesPerSecond = minimumBytesPerSecond_;
  options.minimumSpeedSeconds = minimumSpeedSeconds_;
  // One deadline for the exchange, sent again with credentials or not.
  const auto deadline = Deadline();
  auto deadlineEnd = std::chrono::steady_clock::now() + deadline;

  TExchange exchange(*this, *transfer, outData);
  // What the user is asked after the reply just received.
  auto loginQuestion = [&](bool toProxy, long status) {
    TCredentialsRequest ask;
    ask.proxy = toProxy;
    ask.status = status;
    if (toProxy) {
      std::tie(ask.scheme, ask.host) = SchemeAndHostOf(proxy.address);
    } else {
      const TAsker asker = AskerOf(options.url);
      ask.scheme = asker.secure ? "https" : "http";
      ask.host = asker.host + ":" + std::to_string(asker.port);
    }
    ask.realm = exchange.realm_;
    ask.reason = exchange.reason_;
    ask.logonRefused = toProxy && logonRefused && exchange.logonSchemeOffered_;
    const bool strongerOffered =
        exchange.strongerOffered_ ||
        (toProxy && exchange.logonSchemeOffered_ && (kTypedProxySchemes & CURLAUTH_NEGOTIATE) != 0);
    ask.unencrypted = ask.scheme == "http" && exchange.basicOffered_ && !strongerOffered;
    return ask;
  };
  for (;;) {
    if (deadline.count() > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadlineEnd - std::chrono::steady_clock::now());
      if (left.count() <= 0) Fail(wininet::kTimeout);
      options.deadlineMs = static_cast<long>(left.count());
    }
    const mi::platform::TStatus sent = transfer->Perform(options, exchange);
    if (exchange.error_) std::rethrow_exception(exchange.error_);
    if (transfer->Aborted()) {
      CheckCancelled();
      Fail(wininet::kOperationCancelled);
    }
    // A proxy that refuses the tunnel of an https address answers like a
    // server: its status and reason phrase decide, not the broken transfer.
    const long tunnel = transfer->ConnectCode();
    const bool tunnelRefused = tunnel != 0 && (tunnel < 200 || tunnel > 299);
    if (!sent && !exchange.refused_ && !tunnelRefused) {
      const auto code = static_cast<CURLcode>(sent.ErrorCode());
      if (options.proxyLogon && (code == CURLE_LOGIN_DENIED || code == CURLE_AUTH_ERROR)) {
        // SSPI could not sign in as the logged-on user (no Kerberos ticket
        // for the proxy and no NTLM to fall back to, say): the proxy's
        // question goes to the user instead.
        logonRefused = true;
        useCredentials();
        exchange.Restart();
        continue;
      }
      FailTransfer(sent, secure && exchange.plainRedirect_);
    }
    CheckCancelled();
    const long status = tunnelRefused ? tunnel : transfer->ResponseCode();
    bool toProxy = false;
    if (!proxyKey.empty()) {
      if (secure) {
        // Only the proxy answers a tunnel request, whichever of the two it
        // sends; inside the tunnel every reply is the site's, a 407 too.
        toProxy = tunnelRefused && (status == 407 || status == 401);
      } else {
        // Some proxies (tinyproxy) refuse a wrong login with 401 in their
        // own realm rather than 407.
        toProxy = status == 407 || (status == 401 && !viaProxy.Empty() && exchange.proxyChallenged_ &&
                                    exchange.realm_ == exchange.proxyRealm_);
      }
    }
    if (status == 401 && !toProxy) {
      const TAsker asker = AskerOf(transfer->EffectiveUrl());
      if (asker.Key() != serverKey) {
        // A redirect led to the server that asks: curl sends credentials to
        // the first server only, so the request goes to the asker directly
        // from now on, as curl's redirect had asked for it.
        serverKey = asker.Key();
        options.url = transfer->EffectiveUrl();
        options.post = transfer->EffectiveMethodIsPost();
        server = TCredentials();
        if (!followedToAsker)
          if (auto kept = StoredCredentials(serverKey)) server = *kept;
        followedToAsker = true;
        if (!server.Empty()) {
          useCredentials();
          exchange.Restart();
          continue;
        }
      }
    }
    if (status == 401 || toProxy) {
      TCredentials& sent = toProxy ? viaProxy : server;
      const std::string& key = toProxy ? proxyKey : serverKey;
      if (!sent.Empty()) ForgetCredentials(key, sent);  // refused: ask again
      if (toProxy && options.proxyLogon) logonRefused = true;
      int& questions = toProxy ? proxyQuestions : serverQuestions;
      // Past the last question the request ends with the reply's reason.
      if (questions < kMaxLoginQuestions) {
        ++questions;
        TCredentials given;
        // The user's time to answer is not the exchange's.
        const auto asked = std::chrono::steady_clock::now();
        const bool answered = AskForCredentials(loginQuestion(toProxy, status), given);
        deadlineEnd += std::chrono::steady_clock::now() - asked;
        if (answered) {
          CheckCancelled();
          sent = given;
          StoreCredentials(key, given);
          useCredentials();
          exchange.Restart();
          continue;
        }
        CheckCancelled();  // a cancel while the user was asked ends as a cancel
      }
    }
    if (status != 200) {
      const std::string reason =
          !exchange.reason_.empty()
              ? exchange.reason_
              : std::string(tunnelRefused ? "The proxy" : "The server") + " replied with status " +
                    std::to_string(status);
      throw EWinInetException(reason, 0);
    }
    break;
  }
  if (!exchange.bodyStarted_) totalSize_ = Low32(transfer->ContentLength());
  if (fileStream_) fileStream_->Flush();
  // The closing read of 0 bytes is reported too.
  if (progressProc_) progressProc_(*this, totalSize_, bytesReaded_);
}

mi::platform::TResult<std::string> HttpGetText(const std::string& url, const std::string& inData,
                                               const TReplyLimits& limits) {
  THttpRequest request;
  request.SetReplyLimits(limits);
  std::string bytes;
  if (auto got = request.Get(url, inData, bytes); !got) return got.Error();
  return platform::AnsiToUtf8(bytes);
}

mi::platform::TStatus HttpGetToStream(const std::string& url, IOutputSink& sink, TOnProgressEvent progress,
                                      const TReplyLimits* limits) {
  THttpRequest request;
  if (limits) request.SetReplyLimits(*limits);
  request.SetFileStream(&sink);
  request.SetProgressProc(std::move(progress));
  std::string unused;
  return request.Get(url, {}, unused);
}

}  // namespace mi::net
