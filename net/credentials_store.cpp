/*
 * Keeps credentials in a process-wide map, with one mutex around each access. Servers and proxies
 * share the map; the prefixes that ServerKey and ProxyKey put in front keep the two apart. Lookups
 * hand out copies, so no caller holds a reference into the map once the lock is gone.
 */
#include "net/credentials_store.h"

#include <map>
#include <mutex>

#include "net/url.h"
#include "platform/ascii_text.h"

namespace mi::net {

namespace {

struct TStore {
  std::mutex mutex;
  std::map<std::string, TCredentials> entries;
  // TCredentials wipes itself as the map goes at process exit.
};

TStore& Store() {
  static TStore store;
  return store;
}

}  // namespace

std::optional<TCredentials> StoredCredentials(const std::string& key) {
  auto& store = Store();
  std::lock_guard lock(store.mutex);
  auto it = store.entries.find(key);
  if (it == store.entries.end()) return std::nullopt;
  return it->second;
}

void StoreCredentials(const std::string& key, const TCredentials& credentials) {
  auto& store = Store();
  std::lock_guard lock(store.mutex);
  TCredentials& entry = store.entries[key];
  entry.Wipe();  // keeps the buffers, so no copy of the old ones is left behind
  entry = credentials;
}

void ForgetCredentials(const std::string& key, const TCredentials& refused) {
  auto& store = Store();
  std::lock_guard lock(store.mutex);
  auto it = store.entries.find(key);
  // Both parts must still match: if another request has stored newer credentials under the key
  // meanwhile, a late refusal of the old ones leaves them in place.
  if (it != store.entries.end() && it->second.user == refused.user &&
      it->second.password == refused.password)
    store.entries.erase(it);
}

void ForgetAllCredentials() {
  auto& store = Store();
  std::lock_guard lock(store.mutex);
  store.entries.clear();
}

std::string ServerKey(bool secure, const std::string& host, long port) {
  // Port 0 stands for the scheme's default, so a secure host gets the same key, ending in ":443",
  // for port 0 and for port 443.
  if (port == 0) port = secure ? 443 : 80;
  return std::string("server ") + (secure ? "https://" : "http://") + platform::LowerAscii(host) + ":" +
         std::to_string(port);
}

std::string ProxyKey(const std::string& proxyAddress) { return "proxy " + platform::LowerAscii(proxyAddress); }

TCredentials CredentialsForProxy(const std::string& proxyAddress, const TCredentials& fromSetting) {
  if (auto kept = StoredCredentials(ProxyKey(proxyAddress))) return *kept;
  return fromSetting;
}

}  // namespace mi::net
