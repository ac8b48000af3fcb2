#pragma once

#include <string>
#include <string_view>

namespace mi::promo {

// The text between the first startMarker and the next endMarker, counted in
// characters as the ad server's page is read:
// - From is just after the start marker; a missing (or empty) start marker
//   counts as found at position 0, so the copy then starts at the marker's
//   length, an empty marker counting as one character;
// - the end marker is looked for from From + 1 on, so the value found is at
//   least one character long; an empty end marker means the end of the text;
// - no end marker after From: empty.
// All texts are UTF-8; positions count code points, not bytes.
std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker);

// The apostrophe-quoted value after marker. Without the marker there is no
// value: the cut would otherwise hand out a piece of the page as an address.
std::string QuotedAttribute(std::string_view page, std::string_view marker);

}  // namespace mi::promo
