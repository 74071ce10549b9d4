#include "platform/text/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/log.h"
#include "platform/text/utf8.h"

namespace lumen::text {

namespace {

// No text the game shows comes near this; a larger image is refused rather than attempted.
constexpr int64_t kMaxImagePixels = int64_t(1) << 25;
constexpr size_t kOpen = std::u32string::npos;

bool IsBreakable(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The lines as code point ranges. A line broken at a space keeps the spaces before the break
// (they count in its width, as they always did); one ended by '\n' stops before it.
std::vector<std::pair<size_t, size_t>> BreakLines(const FontFace& face, std::u32string_view text,
                                                  int sizePx, int wrapWidth) {
    const size_t n = text.size();
    if (wrapWidth < 0 || n == 0) return {{0, n}};
    std::vector<std::pair<size_t, size_t>> lines;
    size_t pos = 0;
    do {
        const size_t start = pos;
        size_t end = kOpen;
        // How many code points fit; at least one, so that every line moves on.
        size_t fit = n - start;
        if (wrapWidth > 0)
            fit = std::max<size_t>(1,
                                   face.MeasureLine(text.substr(start), sizePx, wrapWidth).fitting);
        size_t count = 0, afterBreakable = kOpen;
        while (pos < n) {
            const char32_t c = text[pos++];
            ++count;
            if (wrapWidth > 0 ? IsBreakable(c) : c == '\n') {
                afterBreakable = pos;
                if (c == '\n' || c == '\r') {
                    end = pos - 1;
                    break;
                }
            }
            if (count == fit) break;
        }
        // Back to the last place a line may break, unless the rest of the text fitted.
        if (afterBreakable != kOpen && pos < n) pos = afterBreakable;
        lines.emplace_back(start, end);
    } while (pos < n);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].second == kOpen)
            lines[i].second = i + 1 < lines.size() ? lines[i + 1].first : n;
    return lines;
}

}  // namespace

TextLayout LayOutText(const FontFace& face, std::string_view utf8, int sizePx, int align,
                      int wrapWidth) {
    TextLayout layout;
    layout.sizePx = sizePx;
    layout.text = DecodeUtf8(utf8);
    // A byte order mark is no character: it takes no place and breaks nothing.
    std::erase(layout.text, char32_t(0xFEFF));
    const std::u32string_view text = layout.text;
    const auto ranges = BreakLines(face, text, sizePx, wrapWidth);
    const FontFace::Metrics metrics = face.MetricsAt(sizePx);

    std::vector<FontFace::LineExtent> extents;
    extents.reserve(ranges.size());
    int widest = 0, above = 0,
        below = 0;  // the widest line; the ink furthest above and below a line's box
    for (const auto& [begin, end] : ranges) {
        const FontFace::LineExtent e = face.MeasureLine(text.substr(begin, end - begin), sizePx);
        widest = std::max(widest, e.width);
        above = std::max(above, e.penY);
        below = std::max(below, e.height - e.penY);
        extents.push_back(e);
    }
    if (widest == 0) return layout;  // nothing takes any room: no image
    const int lines = int(ranges.size());
    if (wrapWidth < 0) {
        layout.width = extents[0].width;
        layout.height = extents[0].height;
    } else {
        if (wrapWidth > 0)
            layout.width =
                lines <= 1 && align == 0 ? std::min(wrapWidth, extents[0].width) : wrapWidth;
        else
            layout.width = widest;
        layout.height = std::max(above + below, metrics.lineSkip) + metrics.lineSkip * (lines - 1);
    }
    for (int i = 0; i < lines; ++i) {
        const FontFace::LineExtent& e = extents[size_t(i)];
        int offset = 0;
        if (align == 1)
            offset = (layout.width - e.width) / 2;
        else if (align == 2)
            offset = layout.width - e.width;
        TextLayout::Line line{ranges[size_t(i)].first, ranges[size_t(i)].second,
                              std::max(0, offset) + e.penX, e.penY + i * metrics.lineSkip};
        if (e.ink.w > 0) line.ink = {line.penX + e.ink.x, line.top + e.ink.y, e.ink.w, e.ink.h};
        layout.lines.push_back(line);
    }
    return layout;
}

PixelRect TextLayout::Ink() const {
    PixelRect ink{};
    for (const Line& line : lines)
        if (line.ink.w > 0) ink = ink.w > 0 ? Union(ink, line.ink) : line.ink;
    const PixelRect all{0, 0, width, height};
    PixelRect inside{};
    return Intersect(ink, all, inside) ? inside : PixelRect{};
}

Image32 RenderText(const FontFace& face, const TextLayout& layout) {
    return RenderText(face, layout, {0, 0, layout.width, layout.height});
}

Image32 RenderText(const FontFace& face, const TextLayout& layout, PixelRect part) {
    if (layout.width <= 0 || layout.height <= 0 || part.w <= 0 || part.h <= 0) return {};
    if (int64_t(part.w) * part.h > kMaxImagePixels) {
        log::Error("Cannot render text: its image would be ", part.w, " x ", part.h, " pixels");
        return {};
    }
    // White everywhere, clear until a glyph covers it.
    Image32 image(part.w, part.h, 0x00FFFFFFu);
    for (const TextLayout::Line& line : layout.lines)
        face.DrawLine(layout.LineText(line), layout.sizePx, image, line.penX - part.x, line.top - part.y);
    return image;
}

}  // namespace lumen::text
