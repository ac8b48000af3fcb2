#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mi::app {

// What a warning dialog shows of a text that may come from the network: at
// most kMaxChars characters on at most kMaxLines lines, runs without a blank
// broken every kMaxRun characters so the dialog keeps a readable width, and
// "..." where the text was cut. The caller keeps the whole text elsewhere.
inline constexpr std::size_t kWarningMaxChars = 600;
inline constexpr std::size_t kWarningMaxLines = 12;
inline constexpr std::size_t kWarningMaxRun = 80;

std::string WarningDialogText(std::string_view utf8Text);

}  // namespace mi::app
