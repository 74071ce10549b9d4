#pragma once
// An axis-aligned rectangle (x, y: the minimum corner).
#include <algorithm>

#include "platform/math.h"

namespace lumen {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    /// Minimum edges inclusive, maximum edges exclusive (two touching rects never share a point).
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    /// The overlap; zero-sized when they do not overlap.
    Rect Intersect(const Rect& o) const {
        Vec2 lo{std::max(x, o.x), std::max(y, o.y)};
        Vec2 hi{std::min(xMax(), o.xMax()), std::min(yMax(), o.yMax())};
        return MinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace lumen
