#pragma once

#include <string>
#include <string_view>

namespace mi::platform {

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the code point that starts at text[pos] and moves pos past it. A
// malformed, overlong or truncated sequence yields U+FFFD for its first byte
// alone, so every byte of the input is consumed exactly once.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// The bytes as valid UTF-8: each byte DecodeUtf8 finds malformed as U+FFFD.
std::string ReplaceMalformedUtf8(std::string_view bytes);

// A peer's text made fit to show: malformed bytes as U+FFFD, control
// characters and the marks that reorder text (directional overrides,
// embeddings, isolates) dropped, and cut on a character boundary to at most
// maxBytes.
std::string PrintableText(std::string_view bytes, size_t maxBytes);

// True when DecodeUtf8 finds no malformed, overlong or surrogate sequence.
bool IsValidUtf8(std::string_view bytes);

// UTF-16 bytes (no byte-order mark) as UTF-8. An unpaired surrogate becomes
// U+FFFD and an odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

}  // namespace mi::platform
