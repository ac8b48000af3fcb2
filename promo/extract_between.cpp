/*
 * Cuts the text between two markers out of a UTF-8 page. ExtractBetween decodes its inputs to code
 * points, works with 1-based positions in which 0 means not found, and encodes the cut again.
 * QuotedAttribute checks that the marker is there before it relies on that cut.
 */
#include "promo/extract_between.h"

#include "platform/unicode_text.h"

namespace mi::promo {

namespace {

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) out.push_back(platform::DecodeUtf8(utf8, pos));
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t ch : text) platform::AppendUtf8(out, ch);
  return out;
}

// 1-based position of the first `what` at or after 1-based `from`; 0 for none.
size_t Pos(std::u32string_view text, std::u32string_view what, size_t from) {
  if (from == 0) from = 1;
  if (from > text.size() + 1) return 0;
  const size_t at = text.find(what, from - 1);
  return at == std::u32string_view::npos ? 0 : at + 1;
}

}  // namespace

std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker) {
  const std::u32string t = Decode(text);
  const std::u32string start = Decode(startMarker);
  const std::u32string end = Decode(endMarker);
  const size_t p = start.empty() ? 0 : Pos(t, start, 1);
  const size_t l = start.empty() ? 1 : start.size();
  // With text "a='x'", start marker "='" and end marker "'": p = 2, l = 2 and from = 4. The end
  // search begins at 5 and finds 5, so one character, "x", is copied.
  const size_t from = p + l;
  const size_t stop = end.empty() ? t.size() + 1 : Pos(t, end, from + 1);
  // Also catches a missing end marker, whose stop is 0.
  if (stop <= from) return "";
  // from >= 1 and stop <= size + 1, so the copy lies inside the text.
  return Encode(std::u32string_view(t).substr(from - 1, stop - from));
}

std::string QuotedAttribute(std::string_view page, std::string_view marker) {
  if (page.find(marker) == std::string_view::npos) return "";
  return ExtractBetween(page, marker, "'");
}

}  // namespace mi::promo
