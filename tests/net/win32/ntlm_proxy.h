#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_socket.h"

namespace mi::test {

// A forward proxy on loopback that demands NTLM (or Negotiate, the NTLM
// messages wrapped in SPNEGO or not) and answers every request
// itself once signed in. It plays the server's side of the handshake (a
// challenge of its own) and cannot check the answer's proof, so it lets
// through the user names it is told to. Each connection has its own thread:
// NTLM signs in a connection, and a client may keep an old one open.
class TNtlmProxy {
 public:
  // acceptedUser: the user name of the sign-in let through; "" none, "*" any.
  // scheme: what the challenge names, "NTLM" or "Negotiate".
  explicit TNtlmProxy(std::string acceptedUser, std::string scheme = "NTLM");
  ~TNtlmProxy();
  TNtlmProxy(const TNtlmProxy&) = delete;
  TNtlmProxy& operator=(const TNtlmProxy&) = delete;

  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // What happened, in order: "challenge" (a request without a sign-in),
  // "NTLM 1" (the client's first message), "NTLM 3 <user>" (its answer),
  // "<scheme> SPNEGO" (a Negotiate token that is no bare NTLM message, which
  // is refused), "other <scheme>"; and whatever Note added.
  std::vector<std::string> Events();
  void Note(const std::string& event);

 private:
  void Accept();
  void Serve(TSocket client);
  std::string Answer(const std::string& head);

  std::string acceptedUser_;
  std::string scheme_;
  TSocket listen_ = kNoSocket;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<TSocket> clients_;
  std::vector<std::thread> servers_;
};

}  // namespace mi::test
