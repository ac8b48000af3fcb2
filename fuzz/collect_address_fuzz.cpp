#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>

#include "analytics/hit_builder.h"
#include "fuzz/fuzz_check.h"

namespace {

using mi::analytics::EncodeCollectAddress;

constexpr std::string_view kReserved = "*<>#%\"{}|\\^[]`";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // the encoder writes upper case only
}

// The query as the encoder may write it: %XX in upper case, or a character
// of codes 33..128 that is not reserved; decoded back into its bytes.
std::string DecodeQuery(std::string_view query) {
  std::string out;
  for (size_t at = 0; at < query.size(); ++at) {
    const auto c = static_cast<unsigned char>(query[at]);
    if (c == '%') {
      FUZZ_CHECK(at + 2 < query.size());
      const int high = HexDigit(query[at + 1]), low = HexDigit(query[at + 2]);
      FUZZ_CHECK(high >= 0 && low >= 0);
      out += static_cast<char>(high * 16 + low);
      at += 2;
    } else if (c < 0x80) {
      FUZZ_CHECK(c >= 33 && kReserved.find(static_cast<char>(c)) == std::string_view::npos);
      out += static_cast<char>(c);
    } else {
      // U+0080 is the one character above ASCII that stays as it is.
      FUZZ_CHECK(c == 0xC2 && at + 1 < query.size() && static_cast<unsigned char>(query[at + 1]) == 0x80);
      out += query.substr(at, 2);
      ++at;
    }
  }
  return out;
}

// What the encoder documents: the part before "?" stays, the query is cut at
// the first "#" and every byte of it comes back from the encoded form.
void CheckEncoding(const std::string& address, const std::string& encoded) {
  const size_t queryAt = address.find('?');
  if (queryAt == std::string::npos) {
    FUZZ_CHECK(encoded == address);
    return;
  }
  FUZZ_CHECK(encoded.compare(0, queryAt + 1, address, 0, queryAt + 1) == 0);
  std::string query = address.substr(queryAt + 1);
  query = query.substr(0, query.find('#'));
  FUZZ_CHECK(DecodeQuery(std::string_view(encoded).substr(queryAt + 1)) == query);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);
  CheckEncoding(address, EncodeCollectAddress(address));

  // A whole hit: each value reaches the collect service as it was given.
  FuzzedDataProvider provider(data, size);
  const std::string trackId = provider.ConsumeRandomLengthString(32);
  const std::string clientId = provider.ConsumeRandomLengthString(32);
  const std::string appId = provider.ConsumeRandomLengthString(32);
  const std::string appName = provider.ConsumeRandomLengthString(128);
  const std::string appVersion = provider.ConsumeRandomLengthString(32);
  const std::string category = provider.ConsumeRandomLengthString(128);
  const std::string label = provider.ConsumeRemainingBytesAsString();
  const std::int32_t value = static_cast<std::int32_t>(size) - 100;
  mi::analytics::THitBuilder hit(trackId, clientId, "collect.test");
  hit.SetApplicationID(appId)
      .SetApplicationName(appName)
      .SetApplicationVersion(appVersion)
      .SetEventCategory(category)
      .SetEventLabel(label)
      .SetEventValue(value);
  const std::string sent = hit.BuildUrl();
  const std::string raw = "http://collect.test/collect?v=1&tid=" + trackId + "&cid=" + clientId +
                          "&t=event&uid=" + clientId + "&aid=" + appId + "&an=" + appName +
                          "&av=" + appVersion + "&ec=" + category + "&ea=atOpen&el=" + label +
                          "&ev=" + std::to_string(value);
  CheckEncoding(raw, sent);
  FUZZ_CHECK(sent == EncodeCollectAddress(raw));
  return 0;
}
