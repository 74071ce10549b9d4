// The render device's shapes: rectangles, rounded boxes, discs, rings and arcs, lines and
// polylines, as anti-aliased geometry (or, on the software renderer, through SoftShapes).
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/sdl/render_device_impl.h"

namespace lumen::sdl {

// Sets the order the other shape calls follow too: work out the reach, let Noted fold the
// arguments into the fingerprint or skip a call outside the region, and only then draw through
// Each, which repeats the drawing for each region rectangle reached. A rectangle of negative size
// gets a reach of everywhere, because Around rejects a minimum above its maximum.
void RenderDevice::FillRect(SDL_FRect r, Color c) {
    const Reach reach = Around(r, 1);
    // The first argument tells the kinds of call apart in the fingerprint, so each kind noted in
    // these files needs its own number; otherwise two shapes with the same arguments would hash
    // alike.
    if (m_Impl->Noted(1, reach, r, c)) return;
    SDL_Color s = ToSdl(c);
    // An opaque backdrop over the whole target leaves the very pixels a clear to its colour
    // does, and a clear is far cheaper for the renderer than blending every pixel.
    if (s.a == 255 && m_Impl->clips.empty() && !m_Impl->active && m_Impl->CoversTarget(r)) return m_Impl->ClearTo(s);
    SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_Impl->renderer, s.r, s.g, s.b, s.a);
    m_Impl->Each(reach, [&] { SDL_RenderFillRectF(m_Impl->renderer, &r); });
}

namespace {
// Outline of a rounded rectangle, clockwise on screen, with outward normals.
void RoundedContour(SDL_FRect r, float radius, std::vector<Vec2>& pts, std::vector<Vec2>& normals) {
    // A corner cannot be rounder than half the shorter side: a 100 x 40 box asked for radius 30
    // gets 20. Both sides must be non-negative, or the clamp's upper bound would fall below its
    // lower one.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    // Steps per corner: enough that no chord strays more than a fifth of a pixel from the arc
    // (9 for a 50 px corner). Every step is three triangles the driver bins each frame.
    const float maxStray = 0.2f;
    // A chord spanning angle t strays radius * (1 - cos(t / 2)) from its arc; solving for t gives
    // the quarter pi over acos. Radius 10 gives 3.92, so 4 steps. The cap of 24 takes over at a
    // radius of about 374 px, beyond which the stray exceeds maxStray. Below 1 px a single step is
    // used, which also avoids dividing by a zero radius.
    const int steps = radius < 1.0f ? 1
                                    : std::clamp(int(std::ceil(0.25f * kPi / std::acos(std::max(1.0f - maxStray / radius, -1.0f)))),
                                                 2, 24);
    // Bottom-right, bottom-left, top-left, top-right: the order must match the angles below, where
    // corner 0 covers 0 to 90 degrees, which is right to down on screen.
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + r.h - radius}, {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}, {r.x + r.w - radius, r.y + radius}};
    pts.clear();
    normals.clear();
    // Each corner emits both its end points, so the straight sides are simply the joins from one
    // corner to the next. With radius 0 the two points coincide but keep different normals, so
    // each side is still feathered straight outward.
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= steps; ++i) {
            // Screen y points down: angles run 0 (right), 90 (down), 180 (left), 270 (up).
            float a = (corner * 90.0f + 90.0f * float(i) / float(steps)) * kDeg2Rad;
            Vec2 n{std::cos(a), std::sin(a)};
            pts.push_back(centres[corner] + n * radius);
            normals.push_back(n);
        }
    }
}
}  // namespace

void RenderDevice::FillRoundedRect(SDL_FRect r, float radius, Color c) {
    const Reach reach = Around(r, kFeather + 1);
    if (m_Impl->Noted(2, reach, r, radius, c)) return;
    // Checked after Noted, so an empty box still enters the fingerprint although it draws nothing.
    if (r.w <= 0 || r.h <= 0) return;
    m_Impl->Each(reach, [&] { FillRoundedRectNow(r, radius, c); });
}

void RenderDevice::FillRoundedRectNow(SDL_FRect r, float radius, Color c) {
    if (m_Impl->soft) return m_Impl->soft->RoundedRect(r, radius, c);
    std::vector<Vec2> pts, normals;
    RoundedContour(r, radius, pts, normals);
    m_Impl->Begin();
    m_Impl->ConvexFill(pts, normals, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, c);
    m_Impl->Flush();
}

void RenderDevice::StrokeRoundedRect(SDL_FRect r, float radius, float width, Color c) {
    const Reach reach = Around(r, kFeather + 1);
    if (m_Impl->Noted(3, reach, r, radius, width, c)) return;
    if (r.w <= 0 || r.h <= 0 || width <= 0) return;
    m_Impl->Each(reach, [&] { StrokeRoundedRectNow(r, radius, width, c); });
}

void RenderDevice::StrokeRoundedRectNow(SDL_FRect r, float radius, float width, Color c) {
    // Limits the stroke to half the shorter side so the centre line below keeps a positive size: a
    // 20 x 10 box with width 8 is stroked at 5.
    width = std::min(width, std::min(r.w, r.h) * 0.5f);
    if (m_Impl->soft) return m_Impl->soft->RoundedRectStroke(r, radius, width, c);
    const float h = width * 0.5f;
    // The band is centred half a width inside r, so its outer edge lies on r. For a 100 x 50 box,
    // width 4 and radius 12, the centre line is 96 x 46 with radius 10, and adding the half width
    // back gives 12 outside.
    SDL_FRect mid{r.x + h, r.y + h, r.w - width, r.h - width};
    std::vector<Vec2> pts, normals;
    RoundedContour(mid, std::max(radius - h, 0.0f), pts, normals);
    std::vector<Impl::Row> rows;
    // Runs one past the end and wraps to the first point, because Band joins only consecutive rows
    // and would otherwise leave the ring open.
    for (size_t i = 0; i <= pts.size(); ++i) rows.push_back({pts[i % pts.size()], normals[i % pts.size()], h, c});
    m_Impl->Begin();
    m_Impl->Band(rows);
    m_Impl->Flush();
}

void RenderDevice::FillCircle(Vec2 center, float radius, Color c) {
    const Reach reach = Around(center.x - radius, center.y - radius, center.x + radius, center.y + radius, kFeather + 1);
    if (m_Impl->Noted(4, reach, center, radius, c)) return;
    if (radius <= 0) return;
    m_Impl->Each(reach, [&] { FillCircleNow(center, radius, c); });
}

void RenderDevice::FillCircleNow(Vec2 center, float radius, Color c) {
    if (m_Impl->soft) return m_Impl->soft->Disc(center, radius, c);
    const int n = SegmentsFor(radius);
    std::vector<Vec2> pts, normals;
    // Stops short of the full turn: ConvexFill joins the last point back to the first itself.
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * kPi * float(i) / float(n);
        Vec2 d{std::cos(a), std::sin(a)};
        pts.push_back(center + d * radius);
        normals.push_back(d);
    }
    m_Impl->Begin();
    m_Impl->ConvexFill(pts, normals, center, c);
    m_Impl->Flush();
}

void RenderDevice::StrokeCircle(Vec2 center, float radius, float width, Color c) {
    // Shares the arc's fingerprint number, so a circle and the equal full arc count as the same
    // call.
    StrokeArc(center, radius, width, 0.0f, 360.0f, c);
}

// The reach is that of the whole ring, however short the sweep, so it may be larger than the
// pixels touched but not smaller.
void RenderDevice::StrokeArc(Vec2 center, float radius, float width, float startDeg, float sweepDeg, Color c) {
    const float out = radius + std::abs(width) * 0.5f;
    const Reach reach = Around(center.x - out, center.y - out, center.x + out, center.y + out, kFeather + 1);
    if (m_Impl->Noted(5, reach, center, radius, width, startDeg, sweepDeg, c)) return;
    if (radius <= 0 || width <= 0 || sweepDeg == 0) return;
    m_Impl->Each(reach, [&] { StrokeArcNow(center, radius, width, startDeg, sweepDeg, c); });
}

void RenderDevice::StrokeArcNow(Vec2 center, float radius, float width, float startDeg, float sweepDeg, Color c) {
    // More than one turn would lay the band over itself and blend a translucent colour twice.
    sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
    if (m_Impl->soft) return m_Impl->soft->Arc(center, radius, width, startDeg, sweepDeg, c);
    const bool full = std::abs(sweepDeg) >= 360.0f;
    // Segments follow the outer edge, where chords are longest: radius 48 and width 4 give 49 for
    // a full ring and 13 for 90 degrees.
    const int n = SegmentsFor(radius + width * 0.5f, sweepDeg);
    std::vector<Impl::Row> rows;
    auto at = [&](float deg) {
        float a = deg * kDeg2Rad;
        return Vec2{std::cos(a), -std::sin(a)};  // anticlockwise on a y-down screen
    };
    // Open ends get a one-pixel fade along the arc so they are as smooth as its sides.
    const float endFade = full ? 0.0f : kFeather * 0.5f / radius * kRad2Deg * (sweepDeg > 0 ? 1.0f : -1.0f);
    // endFade is half a pixel of arc as an angle, signed like the sweep. At radius 50 it is about
    // 0.57 degrees, so an arc from 0 to 90 is clear at -0.57, solid from 0.57 to 89.43 and clear
    // again at 90.57. A full ring skips these rows, as its first and last rows meet.
    if (!full) rows.push_back({center + at(startDeg - endFade) * radius, at(startDeg - endFade), width * 0.5f, c.WithAlpha(0)});
    for (int i = 0; i <= n; ++i) {
        float deg = startDeg + endFade + (sweepDeg - 2.0f * endFade) * float(i) / float(n);
        Vec2 d = at(deg);
        rows.push_back({center + d * radius, d, width * 0.5f, c});
    }
    if (!full) rows.push_back({center + at(startDeg + sweepDeg + endFade) * radius, at(startDeg + sweepDeg + endFade), width * 0.5f, c.WithAlpha(0)});
    m_Impl->Begin();
    m_Impl->Band(rows);
    m_Impl->Flush();
}

void RenderDevice::DrawLine(Vec2 a, Vec2 b, float width, Color ca, Color cb) {
    const Reach reach = Around(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                               std::abs(width) * 0.5f + kFeather + 1);
    if (m_Impl->Noted(6, reach, a, b, width, ca, cb)) return;
    Vec2 d = (b - a).Normalized();
    // Coincident ends give no direction to build a normal from, so nothing is drawn; DrawPolyline
    // draws a dot in that case.
    if (d.SqrLength() == 0 || width <= 0) return;
    m_Impl->Each(reach, [&] { DrawLineNow(a, b, width, ca, cb); });
}

void RenderDevice::DrawLineNow(Vec2 a, Vec2 b, float width, Color ca, Color cb) {
    Vec2 d = (b - a).Normalized();
    if (m_Impl->soft) return m_Impl->soft->Line(a, b, width, ca, cb);
    Vec2 n{-d.y, d.x};
    const float f = kFeather * 0.5f;
    m_Impl->Begin();
    // Four rows make flat, soft ends: a line from x = 0 to 10 has rows at -0.5, 0.5, 9.5 and 10.5,
    // the outer two clear. The colour runs from ca to cb between the middle two.
    m_Impl->Band({{a - d * f, n, width * 0.5f, ca.WithAlpha(0)}, {a + d * f, n, width * 0.5f, ca},
                  {b - d * f, n, width * 0.5f, cb}, {b + d * f, n, width * 0.5f, cb.WithAlpha(0)}});
    m_Impl->Flush();
}

void RenderDevice::DrawPolyline(const Vec2* points, int count, float width0, float width1, Color c0, Color c1) {
    // Mitred joins reach out to about 1.4 widths.
    const Reach reach = Around(points, count, std::max(std::abs(width0), std::abs(width1)) * 1.5f + kFeather + 1);
    // While fingerprinting this returns, so the call is noted once here and not again by the
    // overload it ends in.
    if (m_Impl->NoteArrays(7, reach, points, nullptr, nullptr, count, width0, width1, c0, c1)) return;
    if (!points || count < 2) return;
    std::vector<float> lengths(static_cast<size_t>(count), 0.0f);
    for (int i = 1; i < count; ++i) lengths[size_t(i)] = lengths[size_t(i - 1)] + Vec2::Distance(points[i - 1], points[i]);
    // The floor keeps the division below defined when all points coincide; t is then 0 throughout.
    // Otherwise t follows distance, not index: steps of 30 and 10 px give 0, 0.75 and 1.
    const float total = std::max(lengths.back(), 1e-6f);
    std::vector<float> widths(static_cast<size_t>(count));
    std::vector<Color> colors(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float t = lengths[size_t(i)] / total;
        widths[size_t(i)] = mathf::LerpUnclamped(width0, width1, t);
        colors[size_t(i)] = Color::Lerp(c0, c1, t);
    }
    DrawPolyline(points, widths.data(), colors.data(), count);
}

void RenderDevice::DrawPolyline(const Vec2* points, const float* widths, const Color* colors, int count) {
    float widest = 0;
    for (int i = 0; widths && i < count; ++i) widest = std::max(widest, std::abs(widths[i]));
    // The mitre cap in DrawPolylineNow lets a join reach half a width / 0.35, or 14.3 px for width
    // 10; the 1.5 here allows 15. Raise it if that cap is loosened.
    const Reach reach = Around(points, count, widest * 1.5f + kFeather + 1);
    if (m_Impl->NoteArrays(8, reach, points, widths, colors, count, 0.0f, 0.0f, Color{}, Color{})) return;
    if (!points || !widths || !colors || count < 1) return;
    m_Impl->Each(reach, [&] { DrawPolylineNow(points, widths, colors, count); });
}

void RenderDevice::DrawPolylineNow(const Vec2* points, const float* widths, const Color* colors, int count) {
    // Drop repeated points: they have no direction.
    std::vector<int> keep;
    // Measured from the last point kept, not the one before, so a run of tiny steps still yields a
    // point once it adds up to more than 0.01 px.
    for (int i = 0; i < count; ++i)
        if (keep.empty() || Vec2::Distance(points[keep.back()], points[i]) > 0.01f) keep.push_back(i);
    if (keep.size() < 2) {
        // A dot: a zero-length dash still shows as a round point.
        float r = widths[0] * 0.5f;
        // Goes back through the public call: inside a region, active is already set, so Each draws
        // in the current rectangle alone instead of looping over the region again.
        if (r > 0) FillCircle(points[0], r, colors[0]);
        return;
    }
    const bool closed = keep.size() > 2 && Vec2::Distance(points[keep.front()], points[keep.back()]) < 0.5f;
    if (m_Impl->soft) {
        std::vector<Vec2> p;
        std::vector<float> w;
        std::vector<Color> c;
        for (int i : keep) {
            p.push_back(points[i]);
            w.push_back(widths[i]);
            c.push_back(colors[i]);
        }
        // The software path receives a closed line with its repeated last point still in place;
        // only the geometry path below removes it.
        return m_Impl->soft->Polyline(p.data(), w.data(), c.data(), int(p.size()));
    }
    // The repeated end would form a segment with almost no length at the seam and spoil the join
    // there. At least two points remain, since closed requires more than two.
    if (closed) keep.pop_back();
    const int n = int(keep.size());
    auto P = [&](int i) { return points[keep[size_t(i)]]; };
    auto dirTo = [&](int i) { return (P(i + 1) - P(i)).Normalized(); };  // i in [0, n-2]
    std::vector<Impl::Row> rows;
    // A closed line repeats its first row at the end to join the band up.
    for (int i = 0; i < n + (closed ? 1 : 0); ++i) {
        int k = i % n;
        Vec2 dPrev, dNext;
        if (closed) {
            dPrev = (P(k) - P((k + n - 1) % n)).Normalized();
            dNext = (P((k + 1) % n) - P(k)).Normalized();
        } else {
            // An open end uses its only segment on both sides, so its row stands square to the
            // line and the cap fits it.
            dPrev = k > 0 ? dirTo(k - 1) : dirTo(0);
            dNext = k < n - 1 ? dirTo(k) : dirTo(n - 2);
        }
        Vec2 nPrev{-dPrev.y, dPrev.x}, nNext{-dNext.y, dNext.x};
        Vec2 miter = (nPrev + nNext).Normalized();
        // A line doubling straight back has opposite normals that cancel out, leaving no bisector.
        if (miter.SqrLength() == 0) miter = nNext;
        // Mitre length grows as the turn sharpens; cap it so hairpins do not spike.
        float scale = 1.0f / std::max(Vec2::Dot(miter, nNext), 0.35f);
        size_t src = size_t(keep[size_t(k)]);
        // The normal is deliberately longer than one, so the band keeps its width on both sides of
        // a bend: a 90 degree turn scales it by 1.41, taking half width 5 to 7.07. The limit of
        // 0.35 acts on turns sharper than about 139 degrees. P takes a position in keep, while
        // widths and colors need the caller's index.
        rows.push_back({P(k), miter * scale, widths[src] * 0.5f, colors[src]});
    }
    m_Impl->Begin();
    m_Impl->Band(rows);
    if (!closed) {
        Vec2 d0 = dirTo(0), d1 = dirTo(n - 2);
        size_t s0 = size_t(keep.front()), s1 = size_t(keep.back());
        m_Impl->Cap(P(0), -d0, Vec2{-d0.y, d0.x}, widths[s0] * 0.5f, colors[s0]);
        // The end's normal is the reverse of the band's, which makes this cap the start's turned
        // by 180 degrees. Both bulge away from the line, so their solid halves meet the band
        // without covering it.
        m_Impl->Cap(P(n - 1), d1, Vec2{d1.y, -d1.x}, widths[s1] * 0.5f, colors[s1]);
    }
    m_Impl->Flush();
}

}  // namespace lumen::sdl
