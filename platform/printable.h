#pragma once
// Outside text (a level file, a pointer script, a file name, a stored value) as it may appear in
// a one-line error or a listing.
#include <cstdint>
#include <string>
#include <string_view>

namespace lumen {

namespace printable_detail {

// Length of the well-formed UTF-8 character starting at text[i], or 0 when the bytes there are
// not one (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
inline size_t Utf8Length(std::string_view text, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace printable_detail

/// Escapes what would break or forge a line: tab, newline and NUL as \t, \n and \0, a backslash
/// as \\, other control characters and bytes that are not UTF-8 as \xNN. Text whose escaped form
/// is longer than `maxBytes` is cut between characters and ends in "...", so that an error
/// quoting it stays one short line. The same text always gives the same result, and two
/// different texts that are not cut never give the same one.
inline std::string PrintableText(std::string_view text, size_t maxBytes = 40) {
    static constexpr char kHex[] = "0123456789abcdef";
    const size_t room = maxBytes > 3 ? maxBytes - 3 : 0;  // what is kept of a text that is cut
    std::string out;
    size_t cutAt = 0;  // the last end of a whole character or escape within `room`
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t used = 1;
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\0') out += "\\0";
        else if (c == '\\') out += "\\\\";
        else if (const size_t n = printable_detail::Utf8Length(text, i); c < 0x20 || c == 0x7F || n == 0) {
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        } else {
            out.append(text.substr(i, n));
            used = n;
        }
        i += used;
        if (out.size() <= room) cutAt = out.size();
        if (out.size() > maxBytes) {
            out.resize(cutAt);
            return out + "...";
        }
    }
    return out;
}

/// The same escaping with no length limit (a listing shows every stored byte).
inline std::string EscapedText(std::string_view text) { return PrintableText(text, std::string::npos); }

}  // namespace lumen
