#include "platform/text/utf8.h"

namespace lumen::text {

char32_t NextCodePoint(std::string_view utf8, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(pos++);
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t cp = 0;
    // The allowed range of the second byte rules out overlong forms, surrogates and values past
    // U+10FFFF before they are decoded.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, cp = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, cp = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacementCharacter;  // a continuation byte on its own, or a lead never used
    }
    for (int i = 0; i < more; ++i) {
        // A broken sequence ends before the byte that breaks it: that byte starts the next one.
        if (pos >= utf8.size()) return kReplacementCharacter;
        const unsigned char b = byte(pos);
        if (b < low || b > high) return kReplacementCharacter;
        low = 0x80, high = 0xBF;
        cp = cp << 6 | (b & 0x3Fu);
        ++pos;
    }
    return cp;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) out += NextCodePoint(utf8, pos);
    return out;
}

}  // namespace lumen::text
