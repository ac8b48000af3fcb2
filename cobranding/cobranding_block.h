#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native_handle.h"

namespace mi::cobranding {

// The text that opens and closes a co-branding block appended to the
// program file.
std::string_view CobrandingMarker();

// Where a block lies in a file: the opening marker starts at `opening`, the
// document is [dataStart, dataEnd), the closing marker ends at `closingEnd`.
struct TCobrandingBlockPlace {
  std::int64_t opening = 0;
  std::int64_t dataStart = 0;
  std::int64_t dataEnd = 0;
  std::int64_t closingEnd = 0;
};

// Scans the open file backwards in windows of 1024 bytes: the last marker is
// the closing one, the nearest whole marker before it the opening one.
// nullopt without two markers or when the file cannot be read.
std::optional<TCobrandingBlockPlace> LocateCobrandingBlock(platform::TNativeHandle file);

// No real logo needs a block near this size; a larger one is not read.
inline constexpr std::int64_t kMaxCobrandingBlockBytes = 4 * 1024 * 1024;

// The document between the markers into target; false without a block or
// when the document is over kMaxCobrandingBlockBytes.
bool FindCobrandingBlock(platform::TNativeHandle file, std::string& target);

}  // namespace mi::cobranding
