/*
 * Plays an HTTP proxy that asks for a sign-in, so that a client's NTLM exchange can be tested on
 * loopback. One thread accepts connections and starts a further thread for each, which cuts the
 * received bytes into request heads and sends back what Answer returns. Answer judges each head by
 * itself, keeping nothing from earlier requests, and notes what it saw in a list that tests read
 * through Events. The mutex guards that list and the list of client sockets.
 */
#include "net/win32/ntlm_proxy.h"

#include <stdexcept>
#include <utility>

#include "platform/ascii_text.h"
#include "platform/base64_text.h"

namespace mi::test {

// Named: the test programs are built in batches of sources.
namespace ntlm_wire {

// Writes the low byte first, over bytes that must already be there: 0x1234 is stored as 34 12.
void Put16(std::string& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<char>(v & 0xff);
  out[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Reads a little-endian number by starting at its highest byte. A field beyond the end of the
// message throws, so callers check the size first.
std::uint32_t Get(const std::string& in, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in.at(at + i));
  return v;
}

// Adds a zero byte after each character, which is correct UTF-16 for ASCII only.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += {c, '\0'};
  return out;
}

// The server's challenge: Unicode, NTLM with extended session security, the
// domain "LOOPBACK" as target and in the target information.
std::string ChallengeMessage() {
  const std::string target = Utf16("LOOPBACK");
  std::string info;
  for (std::uint16_t id : {2, 1}) {  // NetBIOS domain, then computer
    const std::string value = Utf16(id == 2 ? "LOOPBACK" : "PROXY");
    std::string pair(4, '\0');
    Put16(pair, 0, id);
    Put16(pair, 2, static_cast<std::uint16_t>(value.size()));
    info += pair + value;
  }
  info += std::string(4, '\0');  // end of the list
  // The fixed part is 48 bytes, and the bytes not set below stay zero. The target follows at 48
  // with 16 bytes, then the information at 64 with 20 + 14 + 4 = 38, which makes 102 in all.
  std::string m(48, '\0');
  // The length is given because the signature includes its closing NUL.
  m.replace(0, 8, std::string("NTLMSSP\0", 8));
  Put32(m, 8, 2);
  Put16(m, 12, static_cast<std::uint16_t>(target.size()));
  Put16(m, 14, static_cast<std::uint16_t>(target.size()));
  Put32(m, 16, 48);
  Put32(m, 20, 0x00000001 | 0x00000004 | 0x00000200 | 0x00008000 | 0x00010000 | 0x00080000 | 0x00800000 |
                   0x20000000 | 0x80000000);
  m.replace(24, 8, "\x11\x22\x33\x44\x55\x66\x77\x88");
  Put16(m, 40, static_cast<std::uint16_t>(info.size()));
  Put16(m, 42, static_cast<std::uint16_t>(info.size()));
  Put32(m, 44, static_cast<std::uint32_t>(48 + target.size()));
  return m + target + info;
}

// The user name of the client's answer (Unicode, as the challenge asked).
std::string UserOf(const std::string& message) {
  const std::size_t length = Get(message, 36, 2);
  const std::size_t offset = Get(message, 40, 4);
  std::string user;
  // Keeps the low byte of each pair, which is enough for ASCII names. The length and offset come
  // from the client, so the loop also stops at the end of the message.
  for (std::size_t i = 0; i + 1 < length && offset + i < message.size(); i += 2) user += message[offset + i];
  return user;
}

// The length is always stated, because the connection stays open and the client could not
// otherwise tell where the body ends.
std::string Reply(const std::string& status, const std::string& challenge, const std::string& body = "") {
  std::string reply = "HTTP/1.1 " + status + "\r\n";
  if (!challenge.empty()) reply += "Proxy-Authenticate: " + challenge + "\r\n";
  return reply + "Proxy-Connection: keep-alive\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

}  // namespace ntlm_wire

TNtlmProxy::TNtlmProxy(std::string acceptedUser, std::string scheme)
    : acceptedUser_(std::move(acceptedUser)), scheme_(std::move(scheme)) {
  listen_ = BindLoopback(port_);
  if (listen_ == kNoSocket || ::listen(listen_, 8) != 0) throw std::runtime_error("ntlm proxy: no port");
  acceptor_ = std::thread([this] { Accept(); });
}

TNtlmProxy::~TNtlmProxy() {
  CloseSocket(std::exchange(listen_, kNoSocket));  // wakes the accept
  // Once this thread has ended, no client or server thread can be added, so the lists can be
  // walked to their end.
  acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    for (TSocket client : clients_) ::shutdown(client, SD_BOTH);  // wakes each read
  }
  // Joined after the lock is released, since a server thread may still need the mutex in Note
  // before it can finish.
  for (auto& server : servers_) server.join();
}

std::vector<std::string> TNtlmProxy::Events() {
  std::lock_guard lock(mutex_);
  return events_;
}

void TNtlmProxy::Note(const std::string& event) {
  std::lock_guard lock(mutex_);
  events_.push_back(event);
}

void TNtlmProxy::Accept() {
  for (;;) {
    const TSocket client = ::accept(listen_, nullptr, nullptr);
    if (client == kNoSocket) return;
    std::lock_guard lock(mutex_);
    clients_.push_back(client);
    servers_.emplace_back([this, client] { Serve(client); });
  }
}

void TNtlmProxy::Serve(TSocket client) {
  std::string received;
  char buffer[4096];
  for (;;) {
    // A receive may bring part of a head or more than one, so whatever follows the first complete
    // head stays in the buffer for the next round.
    const auto end = received.find("\r\n\r\n");
    if (end == std::string::npos) {
      const int got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    // The line break of the last header is kept, so that each header line in the head ends with
    // one.
    const std::string head = received.substr(0, end + 2);
    received.erase(0, end + 4);  // the tests' requests carry no body
    const std::string reply = Answer(head);
    ::send(client, reply.data(), static_cast<int>(reply.size()), 0);
  }
  CloseSocket(client);
}

std::string TNtlmProxy::Answer(const std::string& head) {
  std::string authorization;
  // Starting at the first line break skips the request line. After the last one the remaining line
  // is empty and the search ends the loop.
  for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
    const std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
    // The header name with its colon is 20 characters long.
    if (platform::StartsWithNoCase(line, "proxy-authorization:")) authorization = line.substr(20);
  }
  while (!authorization.empty() && authorization.front() == ' ') authorization.erase(0, 1);
  const std::string again = ntlm_wire::Reply("407 Proxy Authentication Required", scheme_);
  if (authorization.empty()) {
    Note("challenge");
    return again;
  }
  // Without a blank the whole value is taken as the scheme and the message text is empty.
  const std::string scheme = authorization.substr(0, authorization.find(' '));
  const auto message = platform::DecodeBase64(authorization.substr(scheme.size()));
  if (!platform::StartsWithNoCase(scheme, scheme_) || !message) {
    Note("other " + scheme);
    return again;
  }
  // Twelve bytes cover the signature and the type number read below. A message without the plain
  // NTLM signature is noted as SPNEGO and not looked into.
  if (message->size() < 12 || message->compare(0, 8, std::string("NTLMSSP\0", 8)) != 0) {
    Note(scheme + " SPNEGO");
    return again;
  }
  // Type 1 opens the exchange and is answered with the challenge, again under status 407; type 3
  // is the client's reply to it.
  if (ntlm_wire::Get(*message, 8, 4) == 1) {
    Note("NTLM 1");
    const std::string challenge = platform::EncodeBase64(ntlm_wire::ChallengeMessage());
    return ntlm_wire::Reply("407 Proxy Authentication Required", scheme_ + " " + challenge);
  }
  // The user name's length and offset lie between bytes 36 and 43, so 48 bytes are enough for
  // UserOf to read them.
  if (ntlm_wire::Get(*message, 8, 4) != 3 || message->size() < 48) {
    Note("other NTLM");
    return again;
  }
  const std::string user = ntlm_wire::UserOf(*message);
  Note("NTLM 3 " + user);
  // The user name alone decides: "*" admits any name, and an empty accepted user admits none. A
  // refused client gets the bare 407 without a new challenge message.
  if (acceptedUser_ == "*" || (!acceptedUser_.empty() && user == acceptedUser_))
    return ntlm_wire::Reply("200 OK", "", "signed in as " + user);
  return again;
}

}  // namespace mi::test
