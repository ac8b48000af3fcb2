#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace mi::platform {

// A Windows program receives one command-line text and splits it itself
// (CommandLineToArgvW, the C runtime). These build that text from an argument
// vector so that the split gives the vector back exactly, and split a text by
// the same rules, so the round trip can be checked on any system. Texts are
// UTF-8: the rules only look at ASCII spaces, tabs, quotes and backslashes.

// One argument after the program name, quoted only where it must be: empty,
// or holding a space, tab or quote. Backslashes are doubled only before a
// quote (an inner one or the closing one).
std::string QuoteCommandLineArgument(std::string_view argument);

// The whole command line, the program name first and always quoted. Fails
// for an empty vector or program name, a program name holding a quote (the
// split ends it at the first one, whatever precedes it), and a NUL anywhere.
TResult<std::string> BuildCommandLine(const std::vector<std::string>& argv);

// Splits a command line the way CommandLineToArgvW does (the program name
// runs to the next quote when it starts with one, else to the next space or
// tab, with no escapes; then backslashes and quotes as the runtime reads
// them, with the rule for runs of quotes). An empty line gives no arguments
// (Windows would give the program's own path).
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace mi::platform
