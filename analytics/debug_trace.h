#pragma once

#include <string_view>

namespace mi::analytics {

// The analytics code's diagnostic trace points. Deliberately silent: nothing
// of analytics may reach the user or a log they could see.
inline void DebugTrace(std::string_view /*message*/, std::string_view /*category*/) {}

inline constexpr std::string_view kTraceCategory = "uGoogleAnalytics";

}  // namespace mi::analytics
