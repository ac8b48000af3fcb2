/*
 * Runs one HTTP exchange on the calling thread by driving a libcurl easy handle through a multi
 * handle, which lets another thread wake and stop it. Perform hands over to Run, which resets the
 * handle, sets the options afresh, alternates between perform and poll, and takes the result from
 * the message queue. Headers and body reach the listener through static callbacks during that
 * loop. The getters read the same easy handle afterwards, and WinInetCodeFor translates a
 * failure's code.
 */
#include "net/curl_transfer.h"

#include "net/curl_tls_trust.h"
#include "net/proxy_sign_in.h"
#include "net/win_inet_error.h"

namespace mi::net {

TCurlTransfer::TCurlTransfer() : opened_(OpenCurl()) {
  // When opening failed the table may hold null pointers, so nothing is called through it and both
  // handles stay null.
  if (!opened_.Ok()) return;
  multi_.reset(Curl().multi_init());
  easy_.reset(Curl().easy_init());
}

mi::platform::TStatus TCurlTransfer::OpenStatus() const {
  // A missing handle with libcurl itself opened is the one case opened_ cannot explain, so it gets
  // its own error.
  if (!opened_.Ok() || IsOpen()) return opened_;
  return mi::platform::TError{"libcurl could not make the transfer's handles", CURLE_FAILED_INIT};
}

TCurlTransfer::~TCurlTransfer() {
  // The easy handle leaves the multi handle before either is cleaned up. The header list is a
  // member and goes after this body, when no handle points to it any more.
  if (multi_ && easy_) Curl().multi_remove_handle(multi_.get(), easy_.get());
  easy_.reset();
  multi_.reset();
}

void TCurlTransfer::Abort() {
  // The flag is set before the wakeup, so the woken loop in Run finds it. It is never cleared: a
  // later run on this object ends as aborted too.
  aborted_.store(true);
  if (multi_) Curl().multi_wakeup(multi_.get());
}

std::size_t TCurlTransfer::HeaderCallback(char* data, std::size_t size, std::size_t n, void* self) {
  auto* t = static_cast<TCurlTransfer*>(self);
  // The line is not null-terminated, hence the explicit length. Redirects and sign-in rounds bring
  // header lines of their own, so the listener may see several replies' headers in one run.
  t->listener_->OnHeaderLine(std::string_view(data, size * n));
  return size * n;
}

std::size_t TCurlTransfer::WriteCallback(char* data, std::size_t size, std::size_t n, void* self) {
  auto* t = static_cast<TCurlTransfer*>(self);
  // Taking fewer bytes than offered makes libcurl end the transfer with CURLE_WRITE_ERROR. After
  // Abort, Run reports the abort instead; when the listener refuses the chunk, the write error
  // stands.
  if (t->aborted_.load()) return 0;
  return t->listener_->OnBody(data, size * n) ? size * n : 0;
}

namespace {

// libcurl's detail when it left one, else its text for the code.
mi::platform::TError CurlError(CURLcode code, const char* detail) {
  std::string text = detail && *detail ? detail : Curl().easy_strerror(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return {std::move(text), static_cast<int>(code)};
}

}  // namespace

mi::platform::TStatus TCurlTransfer::Perform(const TTransferOptions& o, ITransferListener& listener) {
  // This comes before CurlError, which may need easy_strerror from the loaded table.
  if (!opened_.Ok()) return opened_;
  const CURLcode code = Run(o, listener);
  if (code == CURLE_OK) return {};
  return CurlError(code, errorBuffer_);
}

CURLcode TCurlTransfer::Run(const TTransferOptions& o, ITransferListener& listener) {
  if (!easy_ || !multi_) return CURLE_FAILED_INIT;
  CURL* h = easy_.get();
  listener_ = &listener;
  // Options of an earlier run are dropped, while libcurl keeps its open connections for reuse.
  Curl().easy_reset(h);
  // Emptied so that an earlier run's detail cannot be reported for this failure; CurlError falls
  // back to the code's general text when it finds nothing here.
  errorBuffer_[0] = '\0';
  Curl().easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer_);

  // Freed only now, after the reset has made the handle forget the old list.
  headers_.reset();
  curl_slist* list = nullptr;
  // "Expect:" without a value removes the header that libcurl would otherwise add to larger posts,
  // and with it the wait for a 100 reply.
  for (const char* line : {"Content-Type: application/x-www-form-urlencoded",
                           "Accept: text/html, */*", "Expect:"}) {
    // A failed append leaves the existing list alone, so the old head is still there to be freed.
    curl_slist* grown = Curl().slist_append(list, line);
    if (!grown) {
      Curl().slist_free_all(list);
      return CURLE_OUT_OF_MEMORY;
    }
    list = grown;
  }
  headers_.reset(list);

  Curl().easy_setopt(h, CURLOPT_URL, o.url.c_str());
  Curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // For a secure request a redirect to http fails with CURLE_UNSUPPORTED_PROTOCOL, which
  // WinInetCodeFor can tell apart through redirectRefused.
  Curl().easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, o.secure ? "https" : "http,https");
  Curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // HTTP/1.1 keeps the reason phrase that refused replies are reported with.
  Curl().easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process when
  // transfers run on worker threads.
  Curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(h, CURLOPT_HTTPHEADER, headers_.get());
  Curl().easy_setopt(h, CURLOPT_BUFFERSIZE, kChunkSize);
  Curl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
  // With the default options, a transfer that stays below 1 byte per second for 40 seconds fails
  // with CURLE_OPERATION_TIMEDOUT.
  Curl().easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, o.minimumBytesPerSecond);
  Curl().easy_setopt(h, CURLOPT_LOW_SPEED_TIME, o.minimumSpeedSeconds);
  if (o.deadlineMs > 0) Curl().easy_setopt(h, CURLOPT_TIMEOUT_MS, o.deadlineMs);
  Curl().easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  ApplyTlsTrust(h);
  Curl().easy_setopt(h, CURLOPT_HEADERFUNCTION, &HeaderCallback);
  Curl().easy_setopt(h, CURLOPT_HEADERDATA, this);
  Curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteCallback);
  Curl().easy_setopt(h, CURLOPT_WRITEDATA, this);
  if (o.post) {
    Curl().easy_setopt(h, CURLOPT_POST, 1L);
    // The size is given explicitly because a string_view has no terminator and may contain zero
    // bytes. POSTFIELDS keeps only the pointer, so the body must outlive the run.
    Curl().easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
    Curl().easy_setopt(h, CURLOPT_POSTFIELDS, o.body.data());
  } else {
    Curl().easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  Curl().easy_setopt(h, CURLOPT_HTTPAUTH, kServerSchemes);
  if (!o.user.empty() || !o.password.empty()) {
    Curl().easy_setopt(h, CURLOPT_USERNAME, o.user.c_str());
    Curl().easy_setopt(h, CURLOPT_PASSWORD, o.password.c_str());
  }
  SetProxyOptions(h, o.proxy, o.proxyUser, o.proxyPassword, o.proxyLogon);

  CURLM* m = multi_.get();
  // Adding a handle that is still attached would be refused.
  Curl().multi_remove_handle(m, h);  // a second run on the same handles
  if (Curl().multi_add_handle(m, h) != CURLM_OK) return CURLE_FAILED_INIT;
  int running = 1;
  while (!aborted_.load()) {
    if (Curl().multi_perform(m, &running) != CURLM_OK) return CURLE_FAILED_INIT;
    if (!running) break;
    // Waits at most 1000 ms for network activity. A wakeup sent just before the poll makes it
    // return at once, so an Abort that falls between the loop's check and this call is not lost.
    if (Curl().multi_poll(m, nullptr, 0, 1000, nullptr) != CURLM_OK) return CURLE_FAILED_INIT;
  }
  // Abort wins even over a transfer that has just finished.
  if (aborted_.load()) return CURLE_ABORTED_BY_CALLBACK;
  int left = 0;
  while (CURLMsg* msg = Curl().multi_info_read(m, &left))
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) return msg->data.result;
  return CURLE_FAILED_INIT;
}

void SetProxyOptions(CURL* h, const std::string& proxy, const std::string& user, const std::string& password,
                     bool logon) {
  // Set even when empty: curl would otherwise read the environment itself.
  Curl().easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
  Curl().easy_setopt(h, CURLOPT_NOPROXY, "");
  // Typed credentials take precedence: the logged-on user's are offered only when both user and
  // password are empty.
  if (logon && kProxyLogonSignIn && user.empty() && password.empty()) {
    // An empty user and password: SSPI signs in as the logged-on user. The
    // proxy gets no delegated Kerberos ticket, only proof of who asks.
    Curl().easy_setopt(h, CURLOPT_PROXYAUTH, kLogonProxySchemes);
    Curl().easy_setopt(h, CURLOPT_PROXYUSERPWD, ":");
    Curl().easy_setopt(h, CURLOPT_GSSAPI_DELEGATION, static_cast<long>(CURLGSSAPI_DELEGATION_NONE));
    return;
  }
  Curl().easy_setopt(h, CURLOPT_PROXYAUTH, kTypedProxySchemes);
  // Cleared when there are none: a handle used again keeps its options.
  const bool any = !user.empty() || !password.empty();
  Curl().easy_setopt(h, CURLOPT_PROXYUSERNAME, any ? user.c_str() : nullptr);
  Curl().easy_setopt(h, CURLOPT_PROXYPASSWORD, any ? password.c_str() : nullptr);
}

std::string TCurlTransfer::EffectiveUrl() const {
  const char* url = nullptr;
  if (easy_) Curl().easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url);
  return url ? url : "";
}

bool TCurlTransfer::EffectiveMethodIsPost() const {
  const char* method = nullptr;
  if (easy_) Curl().easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_METHOD, &method);
  // Compared after the run because a redirect can turn a POST into a GET.
  return method && std::string_view(method) == "POST";
}

long TCurlTransfer::ResponseCode() const {
  long code = 0;
  if (easy_) Curl().easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code);
  return code;
}

long TCurlTransfer::ConnectCode() const {
  long code = 0;
  if (easy_) Curl().easy_getinfo(easy_.get(), CURLINFO_HTTP_CONNECTCODE, &code);
  return code;
}

std::int64_t TCurlTransfer::ContentLength() const {
  curl_off_t length = -1;
  // libcurl also gives -1 itself when the reply states no length, so callers see one value for
  // both cases.
  if (!easy_ || Curl().easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
    return -1;
  return length;
}

std::int32_t WinInetCodeFor(CURLcode code, bool redirectRefused) {
  switch (code) {
    case CURLE_COULDNT_CONNECT: return wininet::kCannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return wininet::kNameNotResolved;
    case CURLE_OPERATION_TIMEDOUT: return wininet::kTimeout;
    case CURLE_ABORTED_BY_CALLBACK: return wininet::kOperationCancelled;
    case CURLE_URL_MALFORMAT: return wininet::kInvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The same CURLcode covers two cases: an https request redirected to http, and an address
      // whose scheme was never allowed, such as ftp.
      return redirectRefused ? wininet::kHttpsToHttpOnRedirect : wininet::kUnrecognizedScheme;
    case CURLE_TOO_MANY_REDIRECTS: return wininet::kRedirectFailed;
    case CURLE_PARTIAL_FILE: return wininet::kConnectionAborted;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return wininet::kConnectionReset;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return wininet::kInvalidServerResponse;
    // Rejected certificates are kept apart from the group below, which covers handshake and local
    // TLS setup failures.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return wininet::kCertificateRejected;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return wininet::kSecureChannelError;
    default: return wininet::kInternalError;
  }
}

}  // namespace mi::net
