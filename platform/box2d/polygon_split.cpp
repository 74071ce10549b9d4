#include "platform/box2d/polygon_split.h"

#include <algorithm>
#include <cfloat>

namespace lumen::physics_detail {

namespace {

// Box2D welds vertices closer than half a linear slop; keep ours apart by more than that.
constexpr float kWeldSquared = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop) * 4.0f;
// Box2D asserts on polygons whose area is at most b2_epsilon; stay clear of it.
constexpr float kMinArea = 16.0f * FLT_EPSILON;

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); }

float SignedArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += b2Cross(p[i], p[(i + 1) % p.size()]);
    return 0.5f * a;
}

bool Collinear(b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    // Relative to the edge lengths, so that small and large outlines are judged alike.
    const float scale = std::max((b - a).Length() * (c - b).Length(), FLT_MIN);
    return std::abs(Cross(a, b, c)) <= 1e-6f * scale;
}

bool InsideTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

std::vector<b2Vec2> CleanOutline(const std::vector<b2Vec2>& points) {
    std::vector<b2Vec2> out;
    for (const b2Vec2& p : points)
        if (out.empty() || b2DistanceSquared(out.back(), p) > kWeldSquared) out.push_back(p);
    while (out.size() > 1 && b2DistanceSquared(out.back(), out.front()) <= kWeldSquared) out.pop_back();
    bool changed = true;
    while (changed && out.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
            const size_t n = out.size();
            if (Collinear(out[(i + n - 1) % n], out[i], out[(i + 1) % n])) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    return out;
}

std::vector<b2Vec2> ConvexHull(std::vector<b2Vec2> p) {
    std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<b2Vec2> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

bool IsUsableHull(const std::vector<b2Vec2>& hull) {
    if (hull.size() < 3 || hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    for (size_t i = 0; i < hull.size(); ++i)
        if (b2DistanceSquared(hull[i], hull[(i + 1) % hull.size()]) <= kWeldSquared) return false;
    return SignedArea(hull) > kMinArea;
}

std::vector<std::vector<b2Vec2>> SplitPolygon(const std::vector<b2Vec2>& points, bool& ok) {
    ok = true;
    std::vector<std::vector<b2Vec2>> pieces;
    std::vector<b2Vec2> poly = CleanOutline(points);
    if (poly.size() < 3) {
        ok = false;
        return pieces;
    }
    if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());

    // Convex when the outline is its own hull: same points, and the same area (a crossed outline
    // such as a bow tie has the points of its hull but less area).
    const std::vector<b2Vec2> hull = ConvexHull(poly);
    const bool convex = hull.size() == poly.size() && SignedArea(poly) >= 0.999f * SignedArea(hull);
    if (convex && hull.size() <= static_cast<size_t>(b2_maxPolygonVertices)) {
        if (IsUsableHull(hull)) pieces.push_back(hull);
        else ok = false;
        return pieces;
    }

    // Ear clipping: O(n^3) worst case, fine for authored outlines of a few dozen points.
    std::vector<b2Vec2> rest = poly;
    while (rest.size() > 3) {
        const size_t n = rest.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            const b2Vec2 a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
            if (Cross(a, b, c) <= 0) continue;  // reflex (or flat) corner: not an ear
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (InsideTriangle(rest[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            std::vector<b2Vec2> tri{a, b, c};
            if (IsUsableHull(tri)) pieces.push_back(std::move(tri));
            else ok = false;
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            ok = false;
            return pieces;
        }
    }
    // A last triangle turning the wrong way is what is left of an outline that crosses itself.
    if (IsUsableHull(rest)) pieces.push_back(rest);
    else ok = false;
    return pieces;
}

}  // namespace lumen::physics_detail
