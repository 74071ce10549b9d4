#pragma once
// Outside text (a level file, a pointer script, a file name) as it may appear in a one-line error.
#include <string>
#include <string_view>

namespace lumen {

/// Control characters become '?', and text longer than `maxBytes` is cut on a UTF-8 character
/// boundary and ends in "...", so that an error quoting it stays one short line.
inline std::string PrintableText(std::string_view text, size_t maxBytes = 40) {
    size_t end = text.size();
    const bool cut = end > maxBytes;
    if (cut) {
        // Room for "...", and only whole characters: back up to the start of the one cut through.
        end = maxBytes > 3 ? maxBytes - 3 : 0;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    std::string out;
    out.reserve(end + 3);
    for (char ch : text.substr(0, end)) {
        const auto c = static_cast<unsigned char>(ch);
        out += c < 0x20 || c == 0x7F ? '?' : ch;
    }
    return cut ? out + "..." : out;
}

}  // namespace lumen
