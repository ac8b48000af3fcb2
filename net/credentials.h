#pragma once

#include <functional>
#include <string>

namespace mi::net {

// A user name and password. Wiped from memory when it goes.
struct TCredentials {
  TCredentials() = default;
  TCredentials(std::string u, std::string p) : user(std::move(u)), password(std::move(p)) {}
  TCredentials(const TCredentials&) = default;
  TCredentials& operator=(const TCredentials&) = default;
  ~TCredentials();
  void Wipe();
  bool Empty() const { return user.empty() && password.empty(); }

  std::string user;
  std::string password;
};

// Overwrites the text's bytes before it is cleared.
void WipeText(std::string& text);

// Who asks for credentials on a 401 or 407 reply.
struct TCredentialsRequest {
  bool proxy = false;    // 407: the proxy; 401: the server
  long status = 0;
  std::string scheme;    // "http" or "https": how the answer travels to whoever asks
  std::string host;      // "host:port" of whoever asks
  std::string realm;     // from the challenge; may be empty
  std::string reason;    // the reply's reason phrase
  // The answer would cross the network readable by anyone on the way: Basic
  // is all that is offered, over plain http.
  bool unencrypted = false;
  // The proxy did not take the logged-on user's own sign-in (Windows).
  bool logonRefused = false;
};

// UI thread: asks the user. True with credentials sends the request again.
// cancelled, when set, is polled while the question is open: it turns true
// when the request has been cancelled, and the question then closes. Without
// it nothing else can end the question, and the prompt blocks the window.
using TCredentialsPrompt = std::function<bool(const TCredentialsRequest& request,
                                              const std::function<bool()>& cancelled,
                                              TCredentials& answer)>;

// The program's prompt (a dialog); none by default, so nobody is asked.
void SetCredentialsPrompt(TCredentialsPrompt prompt);
bool HasCredentialsPrompt();
// Asks through the installed prompt; false without one or off the UI thread.
bool PromptForCredentials(const TCredentialsRequest& request, const std::function<bool()>& cancelled,
                          TCredentials& answer);

}  // namespace mi::net
