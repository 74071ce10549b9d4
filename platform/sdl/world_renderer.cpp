/*
 * Turns the scene's sprites, lines and texts into pixel-space calls on a RenderDevice. DrawWorld
 * fixes one camera view for the whole pass, collects the renderers in drawing order and hands each
 * to the routine for its type, which maps world positions through that view. Nothing here is kept
 * between frames; what may be reused lives in the optional StaticLayerCache, which calls back into
 * the same drawing code.
 */
#include "platform/sdl/world_renderer.h"

#include <cmath>
#include <vector>

#include "platform/input.h"
#include "platform/render2d.h"
#include "platform/sdl/static_layer_cache.h"

namespace lumen::sdl {

namespace {

constexpr float kShadowAlpha = 0.42f;
constexpr int kMaxDashes = 4000;

// World units have y up and pixels have y down, hence the subtraction in y: at 100 pixels per
// unit, a point one unit above the centre lands 100 pixels higher, at a smaller y.
struct View {
    Vec2 centre;  // shake included
    float ppu;
    Vec2 ToScreen(Vec2 w) const {
        return {Input::kScreenWidth * 0.5f + (w.x - centre.x) * ppu, Input::kScreenHeight * 0.5f - (w.y - centre.y) * ppu};
    }
};

View MakeView() {
    if (Camera* cam = Camera::Main()) {
        Vec3 p = cam->transform().position() + cam->shakeOffset();
        return {p.xy(), cam->PixelsPerUnit()};
    }
    // The default orthographic size is half the visible height, so twice that many units fill the
    // screen's height.
    return {{0, 0}, Input::kScreenHeight / (2.0f * Camera::kDefaultOrthographicSize)};
}

// Transforming the origin and two unit points captures rotation, scale and every parent at once.
// The resulting axes then decide between exact corners and a plain rotated rectangle.
void DrawSpriteRenderer(RenderDevice& dev, const View& view, SpriteRenderer& sr) {
    const std::shared_ptr<Sprite>& sprite = sr.sprite();
    if (!sprite || sr.color().a <= 0.0f) return;
    const Transform& t = sr.transform();
    const Vec2 o = t.TransformPoint({0, 0, 0}).xy();
    const Vec2 ax = t.TransformPoint({1, 0, 0}).xy() - o;  // world per local unit along x
    const Vec2 ay = t.TransformPoint({0, 1, 0}).xy() - o;
    // The generated "shadow" disc is a shadow already; everything else casts its silhouette.
    const bool shadow = sr.sortingLayerName() == "Shadow" && sprite->name() != "shadow";
    std::shared_ptr<Sprite> shown = shadow ? Sprite::ShadowOf(*sprite) : sprite;
    const Color tint = shadow ? Color{0, 0, 0, kShadowAlpha * sr.color().a} : sr.color();
    // The size comes from the picture being shown, but pixels per unit from the original sprite,
    // so a shadow picture of another size keeps the sprite's scale.
    const Vec2 half = shown->pixelSize() / (2.0f * sprite->pixelsPerUnit());
    // Negative halves swap the corners for the two paths that pass corners; the rectangle path
    // uses the unsigned halves and passes the flips as flags.
    float hx = sr.flipX() ? -half.x : half.x, hy = sr.flipY() ? -half.y : half.y;

    if (sprite->kind() == SpriteKind::Arc) {
        Vec2 corners[4] = {view.ToScreen(o - ax * hx - ay * hy), view.ToScreen(o + ax * hx - ay * hy),
                           view.ToScreen(o + ax * hx + ay * hy), view.ToScreen(o - ax * hx + ay * hy)};
        dev.DrawSpriteArc(*shown, corners, sr.material().GetFloat("_Arc1"), tint);
        return;
    }
    const float lx = ax.Length(), ly = ay.Length();
    // A sprite squashed flat has no area, and its zero axis would divide by zero in the skew.
    if (lx < 1e-6f || ly < 1e-6f) return;
    // This is the cosine of the angle between the axes: 0 when square, and 0.01 at roughly half a
    // degree off.
    const float skew = std::abs(Vec2::Dot(ax, ay)) / (lx * ly);
    if (skew > 0.01f) {
        // Sheared by a rotated parent with uneven scale: map the corners exactly.
        Vec2 corners[4] = {view.ToScreen(o - ax * hx - ay * hy), view.ToScreen(o + ax * hx - ay * hy),
                           view.ToScreen(o + ax * hx + ay * hy), view.ToScreen(o - ax * hx + ay * hy)};
        dev.DrawSpriteQuad(*shown, corners, tint);
        return;
    }
    // The angle is read from the y axis alone, so a reflection has to go into the x flip. Scale y
    // = -1 gives a half turn plus an x flip, which together are the vertical flip wanted; a
    // mirrored sprite with flipX set cancels out.
    const bool mirrored = Vec2::Cross(ax, ay) < 0;
    const float upAngle = std::atan2(-ay.x, ay.y) * kRad2Deg;  // anticlockwise from world +y
    const float w = 2.0f * half.x * lx * view.ppu, h = 2.0f * half.y * ly * view.ppu;
    const Vec2 c = view.ToScreen(o);
    // Half the diagonal never exceeds (w + h) / 2, so this margin holds at any rotation.
    if (c.x + (w + h) < 0 || c.y + (w + h) < 0 || c.x - (w + h) > Input::kScreenWidth || c.y - (w + h) > Input::kScreenHeight)
        return;
    dev.DrawSprite(*shown, SDL_FRect{c.x - w * 0.5f, c.y - h * 0.5f, w, h}, -upAngle, tint,
                   mirrored != sr.flipX(), sr.flipY());
}

struct LinePoint {
    Vec2 p;
    float s;  // distance from the start, world units
};

void DrawLineRenderer(RenderDevice& dev, const View& view, LineRenderer& lr) {
    const std::vector<Vec2> pts = lr.WorldPoints();
    if (pts.empty()) return;
    std::vector<LinePoint> line;
    float total = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) total += Vec2::Distance(pts[i - 1], pts[i]);
        line.push_back({pts[i], total});
    }
    // When all points coincide the total is 0; the floor makes every ratio 0, giving the start
    // width and colour.
    const float denom = std::max(total, 1e-6f);
    auto widthAt = [&](float s) { return mathf::LerpUnclamped(lr.startWidth(), lr.endWidth(), s / denom) * view.ppu; };
    auto colorAt = [&](float s) { return lr.colorGradient().Evaluate(s / denom); };
    std::vector<Vec2> sp;
    std::vector<float> sw;
    std::vector<Color> sc;
    auto emit = [&](Vec2 p, float s) {
        sp.push_back(view.ToScreen(p));
        sw.push_back(std::max(widthAt(s), 0.0f));
        sc.push_back(colorAt(s));
    };
    auto flush = [&] {
        if (!sp.empty()) dev.DrawPolyline(sp.data(), sw.data(), sc.data(), int(sp.size()));
        sp.clear();
        sw.clear();
        sc.clear();
    };
    const Material& m = lr.material();
    if (!m.dashed() || total <= 0) {
        for (const LinePoint& lp : line) emit(lp.p, lp.s);
        flush();
        return;
    }
    // Dashes include their round caps: the straight core is shortened by the width.
    const float width = std::max((lr.startWidth() + lr.endWidth()) * 0.5f, 0.0f);
    const float period = m.dashLength() + m.gapLength();
    // With dash 1, gap 0.5 and width 0.2 the core is 0.8: the first runs from 0.1 to 0.9, its caps
    // fill 0 to 1, and the next dash starts at 1.5. A width beyond the dash length leaves a core
    // of 0, a single point.
    const float core = std::max(m.dashLength() - width, 0.0f);
    // `seg` only moves forward, so distances must be asked for in rising order; in return all
    // dashes share one walk along the line.
    auto pointAt = [&](float s, size_t& seg) {
        while (seg + 1 < line.size() && line[seg + 1].s < s) ++seg;
        if (seg + 1 >= line.size()) return line.back().p;
        float len = line[seg + 1].s - line[seg].s;
        float k = len > 0 ? (s - line[seg].s) / len : 0.0f;
        return Vec2::Lerp(line[seg].p, line[seg + 1].p, k);
    };
    size_t seg = 0;
    int dashes = 0;
    // The dash limit bounds the work when the period is tiny beside the line's length.
    for (float start = 0; start < total && dashes < kMaxDashes; start += period, ++dashes) {
        float a = start + std::min(width * 0.5f, m.dashLength() * 0.5f);
        float b = std::min(a + core, total);
        if (a > total) break;
        emit(pointAt(a, seg), a);
        // Vertices inside the dash are emitted too, so it bends round corners. A copy is advanced
        // because pointAt moves `seg` itself.
        size_t inner = seg;
        while (inner + 1 < line.size() && line[inner + 1].s < b) {
            ++inner;
            emit(line[inner].p, line[inner].s);
        }
        if (b > a) emit(pointAt(b, seg), b);
        flush();
    }
}

// Only position and vertical scale are taken from the transform, so rotation does not turn the
// text.
void DrawTextMesh(RenderDevice& dev, const View& view, TextMesh& tm) {
    if (tm.text().empty() || tm.color().a <= 0) return;
    const Transform& t = tm.transform();
    const float scale = std::abs(t.lossyScale().y);
    const float sizePx = tm.size() * scale * view.ppu;
    if (sizePx < 1.0f) return;
    const Vec2 c = view.ToScreen(t.position().xy());
    const Vec2 extent = dev.MeasureText(tm.text(), sizePx, tm.bold());
    // The position is the box's centre, left edge or right edge by alignment: at x = 500 with a
    // width of 200 the box starts at 400, 500 or 300.
    float x = c.x - extent.x * 0.5f;
    TextAlign align = TextAlign::Center;
    if (tm.alignment() == TextAlignment::Left) {
        x = c.x;
        align = TextAlign::Left;
    } else if (tm.alignment() == TextAlignment::Right) {
        x = c.x - extent.x;
        align = TextAlign::Right;
    }
    dev.DrawText(tm.text(), sizePx, tm.color(), SDL_FRect{x, c.y - extent.y * 0.5f, extent.x, extent.y}, align, tm.bold());
}

}  // namespace

void DrawWorld(RenderDevice& device, StaticLayerCache* cache, Color clear) {
    const View view = MakeView();
    const std::vector<Renderer2D*> items = render::CollectInDrawOrder();
    auto draw = [&](size_t i) {
        Renderer2D* r = items[i];
        if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) DrawSpriteRenderer(device, view, *sr);
        else if (auto* lr = dynamic_cast<LineRenderer*>(r)) DrawLineRenderer(device, view, *lr);
        else if (auto* tm = dynamic_cast<TextMesh*>(r)) DrawTextMesh(device, view, *tm);
    };
    size_t first = 0;
    // A fingerprint must note every drawing call, so the cache is bypassed while one is taken.
    // Otherwise the loop below resumes at the index the cache returns.
    if (cache && !device.fingerprinting()) first = cache->DrawLeading(device, items.size(), clear, draw);
    else device.Clear(clear);
    for (size_t i = first; i < items.size(); ++i) draw(i);
}

}  // namespace lumen::sdl
