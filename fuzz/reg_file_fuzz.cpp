#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/linux/reg_file.h"

// The reader takes any bytes; what the writer writes reads back as written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& section : mi::platform::ParseRegFile(bytes)) {
    // Every value the reader gives can be written and read again.
    std::string text = mi::platform::FormatRegFile(section.path, section.values);
    if (text.empty()) continue;
    auto again = mi::platform::ParseRegFile(text);
    FUZZ_CHECK(again.size() == 1);
    FUZZ_CHECK(again[0].path == section.path);
    FUZZ_CHECK(again[0].values == section.values);
  }

  FuzzedDataProvider provider(data, size);
  std::string key = provider.ConsumeRandomLengthString(64);
  std::vector<mi::platform::TRegValue> values;
  while (provider.remaining_bytes() > 0 && values.size() < 8) {
    std::string name = provider.ConsumeRandomLengthString(32);
    values.emplace_back(std::move(name), provider.ConsumeRandomLengthString(64));
  }
  std::string text = mi::platform::FormatRegFile(key, values);
  if (text.empty()) return 0;  // a line break or NUL, which the format cannot carry
  auto sections = mi::platform::ParseRegFile(text);
  FUZZ_CHECK(sections.size() == 1);
  // A key path's trailing separators name the same key.
  while (!key.empty() && key.back() == '\\') key.pop_back();
  FUZZ_CHECK(sections[0].path == key);
  FUZZ_CHECK(sections[0].values == values);
  return 0;
}
