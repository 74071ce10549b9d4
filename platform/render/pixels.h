#pragma once
// Whole-pixel rectangles and plain 32-bit images: what drawing that needs no graphics library
// works in (laying out and drawing text, working out which parts of a frame changed). The SDL
// backend turns them into its own rectangles and surfaces.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumen {

/// x, y: top-left; w, h: size. Empty when either is 0 or less.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

/// Where a and b overlap, in `out`; false (out empty) when they do not.
inline bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect& out) {
    if (a.empty() || b.empty()) {
        out.w = out.h = 0;
        return false;
    }
    const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
    const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
    out = {x0, y0, x1 - x0, y1 - y0};
    return !out.empty();
}

/// The smallest rectangle holding both; an empty one adds nothing.
inline PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x + a.w, b.x + b.w);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

/// Rows of 32-bit pixels packed one after another, each 0xAARRGGBB.
struct Image32 {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Image32() = default;
    Image32(int w, int h, uint32_t fill)
        : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    bool empty() const { return pixels.empty(); }
    uint32_t* row(int y) { return pixels.data() + size_t(y) * size_t(width); }
    const uint32_t* row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
};

}  // namespace lumen
