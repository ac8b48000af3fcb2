#include "app/core/credentials_question.h"

#include "platform/unicode_text.h"

namespace mi::app {

namespace {
// Realms are cut where they are read; a host name is at most this long.
constexpr std::size_t kMaxShownRealm = 200;
constexpr std::size_t kMaxShownHost = 260;
}  // namespace

std::string CredentialsQuestion(const mi::net::TCredentialsRequest& request) {
  std::string asker = platform::PrintableText(request.host, kMaxShownHost);
  if (!request.scheme.empty()) asker = platform::PrintableText(request.scheme, 16) + "://" + asker;
  std::string text = std::string(request.proxy ? "The proxy " : "The server ") + asker +
                     " asks for a user name and password.";
  if (request.logonRefused) text += std::string(" ") + kLogonRefusedNote;
  const std::string realm = platform::PrintableText(request.realm, kMaxShownRealm);
  if (!realm.empty()) text += "\nRealm: " + realm;
  if (request.unencrypted) text += std::string("\n") + kUnencryptedWarning;
  return text;
}

}  // namespace mi::app
