#pragma once
// A text laid out in lines by one face at one size: where each line goes in the text's image and
// how large that image is, worked out without drawing anything; then the image itself.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/pixels.h"
#include "platform/text/font_face.h"

namespace lumen::text {

struct TextLayout {
    struct Line {
        size_t begin = 0, end = 0;  ///< code points of `text`
        int penX = 0, top = 0;      ///< where the line starts in the image
        PixelRect ink{};            ///< in the image: where its glyphs may cover pixels
    };
    std::u32string text;
    std::vector<Line> lines;
    int width = 0, height = 0;  ///< the whole image
    int sizePx = 0;

    std::u32string_view LineText(const Line& line) const {
        return std::u32string_view(text).substr(line.begin, line.end - line.begin);
    }
    /// Where any glyph may cover pixels, inside the image (empty: the text has no ink).
    PixelRect Ink() const;
};

/// wrapWidth > 0: a line breaks after the last space (or tab) that leaves it no wider than
/// wrapWidth, a word too long for a line of its own between two letters, and every '\n' starts a
/// line; the image is wrapWidth wide, or as wide as a single left-aligned line that needed no
/// break. 0: lines only at '\n', the image as wide as the widest. < 0: one line, whatever it holds.
/// align (0 left, 1 centre, 2 right) places each line across the image's width.
TextLayout LayOutText(const FontFace& face, std::string_view utf8, int sizePx, int align,
                      int wrapWidth);

/// The layout's image, or the part of it given: white with the coverage in alpha; an empty
/// image (logged) when it would be too large. An empty layout or part has no image: empty,
/// nothing logged.
Image32 RenderText(const FontFace& face, const TextLayout& layout);
Image32 RenderText(const FontFace& face, const TextLayout& layout, PixelRect part);

}  // namespace lumen::text
