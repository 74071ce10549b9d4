#pragma once
// UTF-8 text decoded into code points for laying it out. Anything that is not well-formed UTF-8
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a value past
// U+10FFFF) becomes U+FFFD, one per broken sequence; nothing is read past the end.
#include <cstddef>
#include <string>
#include <string_view>

namespace lumen::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// The code point starting at byte `pos` of `utf8` (pos < utf8.size()); `pos` moves past it.
char32_t NextCodePoint(std::string_view utf8, size_t& pos);
/// Every code point of the text, in order.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace lumen::text
