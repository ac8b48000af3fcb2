#pragma once

#include <chrono>
#include <string>

namespace mi::test {

// The X id of a mapped window whose whole title is `title`; 0 when none shows
// within `timeout`.
unsigned long FindShownWindow(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace mi::test
