#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mi::app {

// Splits the download-link service's reply into its fields at every "|".
// Spaces are kept; an empty reply has no field and a "|" at the end gives an
// empty last field. A field that begins with a double quotation mark is a
// quoted string up to its closing mark ("" inside is one mark, no closing mark
// takes the rest); text after a closing mark up to the next "|" is a field of
// its own.
std::vector<std::string> SplitReplyRecord(std::string_view reply);

}  // namespace mi::app
