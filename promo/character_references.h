#pragma once

#include <string>
#include <string_view>

namespace mi::promo {

// The text of an HTML attribute value with its character references read:
// the named ones an address may hold (&amp; &lt; &gt; &quot; &apos;) and the
// numeric ones (&#39; &#x27;), each written with its semicolon. A reference
// that is unknown, unterminated or names no character stays as written.
std::string DecodeCharacterReferences(std::string_view text);

}  // namespace mi::promo
