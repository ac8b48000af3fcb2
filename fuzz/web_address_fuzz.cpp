#include <cctype>
#include <string>
#include <string_view>

#include "app/core/web_address.h"
#include "fuzz/fuzz_check.h"
#include "net/url.h"

// The address check never accepts what the request's own parser reads as
// anything but an http(s) address with a host.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view address(reinterpret_cast<const char*>(data), size);
  auto parts = mi::net::ParseUrl(address);
  // The parser splits without losing or inventing text.
  FUZZ_CHECK(parts.scheme.size() + parts.user.size() + parts.password.size() + parts.host.size() +
                 parts.port.size() + parts.path.size() <=
             size);
  FUZZ_CHECK(parts.path.empty() || parts.path.front() == '/');
  FUZZ_CHECK(parts.host.find_first_of("/:") == std::string::npos);

  if (!mi::app::IsWebAddress(address)) return 0;
  FUZZ_CHECK(parts.scheme == "http" || parts.scheme == "https");
  FUZZ_CHECK(!parts.host.empty());
  for (char c : address) FUZZ_CHECK(static_cast<unsigned char>(c) > ' ');
  FUZZ_CHECK(mi::net::TrimBlanks(address) == address);
  return 0;
}
