#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace mi::net {

class TProxyLookupCancel;

// Windows: the proxy an automatic configuration gives for the address,
// through WinHTTP's resolver: the script at scriptUrl, or, when it is "",
// the one the network announces (WPAD). "http://host:port", "" for a direct
// connection, nullopt when the script cannot be had or run, is cancelled or
// takes longer than limit. The lookup runs on a thread of its own
// (mi-proxy-lookup); the caller waits for it at most limit.
std::optional<std::string> AutoConfigProxy(const std::string& url, const std::string& scriptUrl,
                            const TProxyLookupCancel* cancel, std::chrono::milliseconds limit);

}  // namespace mi::net
