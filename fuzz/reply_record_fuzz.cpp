#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "app/core/reply_record.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string Quoted(const std::string& field) {
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Any reply splits without fault; a record the service would write (fields
// quoted where needed, joined with "|") splits back into the same fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view reply(reinterpret_cast<const char*>(data), size);
  auto fields = mi::app::SplitReplyRecord(reply);
  size_t total = 0;
  for (const auto& f : fields) total += f.size();
  FUZZ_CHECK(total <= size);

  // Without quotes the split is exactly the text between the bars.
  if (reply.find('"') == std::string_view::npos) {
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) joined += (i ? "|" : "") + fields[i];
    FUZZ_CHECK(joined == reply);
  }

  FuzzedDataProvider provider(data, size);
  std::vector<std::string> written;
  while (provider.remaining_bytes() > 0 && written.size() < 16) {
    written.push_back(provider.ConsumeRandomLengthString(64));
  }
  if (written.empty()) return 0;
  std::string record;
  for (size_t i = 0; i < written.size(); ++i) {
    const auto& f = written[i];
    bool plain = !f.empty() && f.find_first_of("|\"") == std::string::npos;
    record += (i ? "|" : "") + (plain ? f : Quoted(f));
  }
  FUZZ_CHECK(mi::app::SplitReplyRecord(record) == written);
  return 0;
}
