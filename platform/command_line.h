#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mi::platform {

// Splits a command line the way the Windows C runtime builds argv. The first
// word is the program: double quotation marks toggle quoting and are dropped,
// backslashes are plain characters. The arguments after it follow the full
// rules: 2n backslashes before a mark give n backslashes and the mark quotes,
// 2n+1 give n backslashes and a literal mark, "" inside quotes is one mark,
// other backslashes are literal; spaces and tabs outside quotes separate.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// One argument (not the program) quoted so that SplitCommandLine gives it
// back unchanged; plain words stay as they are.
std::string QuoteArgument(std::string_view argument);

}  // namespace mi::platform
