#pragma once
// One TrueType face, mapped read-only from its file, serving every size: its metrics, lines of
// text measured and drawn glyph by glyph. Nothing is kept per size and no glyph is kept after it
// is drawn, so a face costs the pages of its file that were read and little else.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/render/pixels.h"

namespace lumen::text {

class FontFace {
public:
    /// The face in that file; nullptr (logged) when it cannot be read or holds no TrueType font.
    static std::unique_ptr<FontFace> Open(const std::filesystem::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// The face at a size in pixels (its em), rounded out to whole pixels.
    struct Metrics {
        int ascent = 0;    ///< from the top of a line down to its baseline
        int height = 0;    ///< of one line, ascent to descent
        int lineSkip = 0;  ///< from the top of one line to the top of the next
    };
    Metrics MetricsAt(int sizePx) const;

    /// One line of text at a size. Glyphs advance by fractions of a pixel and each is drawn at
    /// the whole pixel left of its place.
    struct LineExtent {
        int width = 0, height = 0;  ///< the line's box: every glyph's ink and the pen's last place
        int penX = 0, penY = 0;     ///< where the line starts in it (right of ink left of the pen)
        size_t fitting = 0;  ///< with a limit: how many code points from the start take no more
        /// Where glyphs may cover pixels, from the pen's start at the top of the line (empty:
        /// nowhere, as for spaces).
        PixelRect ink{};
    };
    LineExtent MeasureLine(std::u32string_view line, int sizePx, int limit = 0) const;

    /// Draws the line into the alpha of the image: the line starts at (penX, top) of the image
    /// (the top of the line, not its baseline), clipped to the image. Where glyphs overlap the
    /// larger coverage stays; the colour bits are set white where a glyph covers.
    void DrawLine(std::u32string_view line, int sizePx, Image32& target, int penX, int top) const;

    struct Impl;

private:
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace lumen::text
