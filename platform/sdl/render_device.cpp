#include "platform/sdl/render_device.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/sdl/soft_shapes.h"
#include "platform/sdl/text_cache.h"

namespace lumen::sdl {

namespace {

// Not engine state: the window's device; engines in kept tables never present.
thread_local RenderDevice* t_Current = nullptr;

// Width of the anti-aliasing ramp at shape edges, in logical pixels.
constexpr float kFeather = 1.0f;
constexpr size_t kMaxSpriteTextures = 512;
// Turned sprites kept turned (software renderer): at most this many bytes, none over a quarter.
constexpr size_t kTurnedBudget = 12u << 20;

SDL_Color ToSdl(Color c, float alphaScale = 1.0f) {
    auto b = [](float v) { return Uint8(std::lround(mathf::Clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a * alphaScale)};
}

// Where a drawing call may change pixels, and whether drawing it clipped is exact.
struct Reach {
    SDL_Rect bounds;
    bool exact = true;
};

// The box [minX, maxX] x [minY, maxY] grown by pad, in whole pixels; anything not a number or
// out of range reaches everywhere.
Reach Around(float minX, float minY, float maxX, float maxY, float pad, bool exact = true) {
    constexpr float kFar = 1e6f;
    if (!(minX <= maxX) || !(minY <= maxY) || !(pad >= 0) || !(std::abs(minX) < kFar) || !(std::abs(maxX) < kFar) ||
        !(std::abs(minY) < kFar) || !(std::abs(maxY) < kFar) || !(pad < kFar))
        return {SDL_Rect{-int(kFar), -int(kFar), 2 * int(kFar), 2 * int(kFar)}, exact};
    const int x0 = int(std::floor(minX - pad)) - 1, y0 = int(std::floor(minY - pad)) - 1;
    const int x1 = int(std::ceil(maxX + pad)) + 1, y1 = int(std::ceil(maxY + pad)) + 1;
    return {SDL_Rect{x0, y0, x1 - x0, y1 - y0}, exact};
}
Reach Around(SDL_FRect r, float pad, bool exact = true) { return Around(r.x, r.y, r.x + r.w, r.y + r.h, pad, exact); }
Reach Around(const Vec2* pts, int count, float pad) {
    if (!pts || count < 1) return {SDL_Rect{0, 0, 0, 0}};
    float minX = pts[0].x, minY = pts[0].y, maxX = minX, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, pts[i].x), maxX = std::max(maxX, pts[i].x);
        minY = std::min(minY, pts[i].y), maxY = std::max(maxY, pts[i].y);
    }
    return Around(minX, minY, maxX, maxY, pad);
}

int SegmentsFor(float radius, float sweepDeg = 360.0f) {
    int full = std::clamp(int(std::sqrt(std::max(radius, 1.0f)) * 7.0f), 24, 128);
    return std::max(2, int(std::ceil(full * std::abs(sweepDeg) / 360.0f)));
}

}  // namespace

struct RenderDevice::Impl {
    SDL_Renderer* renderer = nullptr;
    RenderDevice* previous = nullptr;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    std::unordered_map<uint64_t, SDL_Texture*> textures;
    // Software renderer: sprites already stretched to a size they are drawn at (see DrawSprite).
    struct SizeKey {
        uint64_t sprite;
        int w, h;
        bool operator==(const SizeKey&) const = default;
    };
    struct SizeKeyHash {
        size_t operator()(const SizeKey& k) const { return size_t(k.sprite * 0x9e3779b97f4a7c15ull) ^ size_t(k.w) << 1 ^ size_t(k.h) << 17; }
    };
    std::unordered_map<SizeKey, SDL_Texture*, SizeKeyHash> stretched;
    // Software renderer: sprites already turned (and stretched, flipped) as SDL turns them, keyed
    // by everything the turned image depends on; kept the second time they are drawn so.
    struct Turned {
        SDL_Texture* texture;  // nullptr: could not be made, drawn the plain way
        int offX, offY;        // where the sprite's own box sits in the texture
        size_t bytes;
        std::list<uint64_t>::iterator age;  // its place in turnedAge
    };
    std::unordered_map<uint64_t, Turned> turned;
    std::list<uint64_t> turnedAge;  // the most recently drawn first
    std::unordered_map<uint64_t, bool> turnedSeen;  // drawn once so, not kept yet
    size_t turnedBytes = 0;
    std::vector<SDL_Rect> clips;  // pushed by PushClip
    std::unique_ptr<TextCache> text;
    std::unique_ptr<SoftShapes> soft;  // set for the software renderer

    // While fingerprinting, drawing calls only fold their arguments into `call` (FNV-1a), and
    // each finished call into `print` (and, when asked, into the list of calls).
    bool fingerprinting = false;
    uint64_t print = 0;
    uint64_t call = 0;
    std::vector<DrawCall>* calls = nullptr;
    void Mix(const void* data, size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) call = (call ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void MixValue(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Mix(&v, sizeof v);
    }
    void MixValue(std::string_view text) {
        MixValue(text.size());
        Mix(text.data(), text.size());
    }
    void StartCall(int op) {
        call = 0xcbf29ce484222325ull;
        MixValue(op);
    }
    // The call is drawn under the current clip: that is part of what it draws.
    void FinishCall(const Reach* reach) {
        SDL_Rect bounds = reach ? reach->bounds : SDL_Rect{};
        if (!clips.empty()) {
            MixValue(clips.back());
            SDL_Rect in;
            bounds = SDL_IntersectRect(&bounds, &clips.back(), &in) ? in : SDL_Rect{};
        }
        print = (print ^ call) * 0x100000001b3ull;
        if (reach && calls) calls->push_back(DrawCall{call, bounds, reach->exact});
    }
    // Every drawing call starts here: while fingerprinting it is only noted (true: done); while
    // drawing a region, a call reaching none of its rectangles is done too.
    template <class... A>
    bool Noted(int op, const Reach& reach, const A&... args) {
        if (fingerprinting) {
            StartCall(op);
            (MixValue(args), ...);
            FinishCall(&reach);
            return true;
        }
        return !region.empty() && !Reaches(reach.bounds);
    }
    // A clip change: noted while fingerprinting, always carried out.
    template <class... A>
    void NotedClip(int op, const A&... args) {
        if (!fingerprinting) return;
        StartCall(op);
        (MixValue(args), ...);
        FinishCall(nullptr);
    }
    bool NoteArrays(int op, const Reach& reach, const Vec2* points, const float* widths, const Color* colors, int count,
                    float w0, float w1, Color c0, Color c1) {
        if (!fingerprinting) return !region.empty() && !Reaches(reach.bounds);
        StartCall(op);
        MixValue(count), MixValue(w0), MixValue(w1), MixValue(c0), MixValue(c1);
        for (int i = 0; points && i < count; ++i) MixValue(points[i]);
        for (int i = 0; widths && i < count; ++i) MixValue(widths[i]);
        for (int i = 0; colors && i < count; ++i) MixValue(colors[i]);
        FinishCall(&reach);
        return true;
    }

    // Drawing a region: its rectangles, and the one being drawn now (nullptr between calls).
    std::vector<SDL_Rect> region;
    const SDL_Rect* active = nullptr;
    bool Reaches(const SDL_Rect& bounds) const {
        if (active) return SDL_HasIntersection(&bounds, active);
        for (const SDL_Rect& r : region)
            if (SDL_HasIntersection(&bounds, &r)) return true;
        return false;
    }
    // Runs a call's drawing once per region rectangle it reaches, clipped to it (once, whole,
    // outside a region; a call made inside another call's drawing runs in that rectangle).
    template <class F>
    void Each(const Reach& reach, F&& draw) {
        if (active) return draw();
        if (soft) soft->BeginCall();
        if (region.empty()) return draw();
        for (const SDL_Rect& r : region) {
            if (!SDL_HasIntersection(&reach.bounds, &r)) continue;
            active = &r;
            ApplyClip();
            draw();
        }
        active = nullptr;
        ApplyClip();
    }

    // The clip in force: the innermost pushed clip within the region rectangle being drawn.
    void ApplyClip() {
        // SDL reads an empty clip rectangle as "no clipping": an empty one is parked off screen.
        const SDL_Rect parked{-4, -4, 1, 1};
        const SDL_Rect* content = clips.empty() ? nullptr : &clips.back();
        SDL_Rect clip{0, 0, 0, 0};
        if (content && active) clip = SDL_IntersectRect(content, active, &clip) ? clip : parked;
        else if (content || active) clip = content ? *content : *active;
        const bool any = content || active;
        if (any && (clip.w <= 0 || clip.h <= 0)) clip = parked;
        // Kept shapes are found by their box inside the pushed clip, then cut to the region's.
        if (soft) soft->SetClip(content ? *content : SDL_Rect{0, 0, 0, 0}, active ? clip : SDL_Rect{0, 0, 0, 0});
        SDL_RenderSetClipRect(renderer, any ? &clip : nullptr);
    }

    void Begin() {
        verts.clear();
        indices.clear();
    }
    int Add(Vec2 p, SDL_Color c, Vec2 uv = {}) {
        verts.push_back(SDL_Vertex{{p.x, p.y}, c, {uv.x, uv.y}});
        return int(verts.size()) - 1;
    }
    void Tri(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    void Flush(SDL_Texture* texture = nullptr) {
        if (!indices.empty())
            SDL_RenderGeometry(renderer, texture, verts.data(), int(verts.size()), indices.data(), int(indices.size()));
        Begin();
    }

    // A band along a path: for each point a centre, a unit normal, a half width and a colour.
    // Four vertices across (feather, core, core, feather); rows joined by three quads.
    struct Row {
        Vec2 c, n;
        float half;
        Color color;
    };
    void Band(const std::vector<Row>& rows) {
        int prev = -1;
        for (const Row& r : rows) {
            float inner = std::max(r.half - kFeather * 0.5f, 0.0f);
            float outer = r.half + kFeather * 0.5f;
            // Thinner than the ramp: fade instead of shrinking below a pixel.
            float fade = r.half < kFeather * 0.5f ? std::max(r.half, 0.0f) / (kFeather * 0.5f) : 1.0f;
            SDL_Color solid = ToSdl(r.color, fade), clear = ToSdl(r.color.WithAlpha(0));
            int base = Add(r.c - r.n * outer, clear);
            Add(r.c - r.n * inner, solid);
            Add(r.c + r.n * inner, solid);
            Add(r.c + r.n * outer, clear);
            if (prev >= 0)
                for (int k = 0; k < 3; ++k) Quad(prev + k, base + k, base + k + 1, prev + k + 1);
            prev = base;
        }
    }
    // Half-disc cap at c, bulging along dir, with its diameter across n.
    void Cap(Vec2 c, Vec2 dir, Vec2 n, float half, Color color) {
        if (half <= 0.01f) return;
        float inner = std::max(half - kFeather * 0.5f, 0.0f), outer = half + kFeather * 0.5f;
        float fade = half < kFeather * 0.5f ? half / (kFeather * 0.5f) : 1.0f;
        SDL_Color solid = ToSdl(color, fade), clear = ToSdl(color.WithAlpha(0));
        int centre = Add(c, solid);
        int steps = std::max(4, SegmentsFor(half, 180.0f));
        int prevCore = -1;
        for (int i = 0; i <= steps; ++i) {
            float a = kPi * float(i) / float(steps);
            Vec2 d = n * std::cos(a) + dir * std::sin(a);
            int core = Add(c + d * inner, solid);
            Add(c + d * outer, clear);
            if (prevCore >= 0) {
                Tri(centre, prevCore, core);
                Quad(prevCore, prevCore + 1, core + 1, core);
            }
            prevCore = core;
        }
    }
    // Filled convex outline with outward normals: solid inside, feathered outward.
    void ConvexFill(const std::vector<Vec2>& pts, const std::vector<Vec2>& normals, Vec2 centre, Color color) {
        SDL_Color solid = ToSdl(color), clear = ToSdl(color.WithAlpha(0));
        int c = Add(centre, solid);
        const int n = int(pts.size());
        int first = int(verts.size());
        for (int i = 0; i < n; ++i) {
            Add(pts[size_t(i)] - normals[size_t(i)] * (kFeather * 0.5f), solid);
            Add(pts[size_t(i)] + normals[size_t(i)] * (kFeather * 0.5f), clear);
        }
        for (int i = 0; i < n; ++i) {
            int a = first + 2 * i, b = first + 2 * ((i + 1) % n);
            Tri(c, a, b);
            Quad(a, a + 1, b + 1, b);
        }
    }
};

RenderDevice::RenderDevice(SDL_Renderer* renderer) : m_Impl(std::make_unique<Impl>()) {
    m_Impl->renderer = renderer;
    m_Impl->previous = t_Current;
    m_Impl->text = std::make_unique<TextCache>(renderer);
    t_Current = this;
    if (!renderer) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        m_Impl->soft = std::make_unique<SoftShapes>(renderer);
}

RenderDevice::~RenderDevice() {
    for (auto& [id, tex] : m_Impl->textures) SDL_DestroyTexture(tex);
    for (auto& [key, tex] : m_Impl->stretched) SDL_DestroyTexture(tex);
    for (auto& [key, t] : m_Impl->turned)
        if (t.texture) SDL_DestroyTexture(t.texture);
    m_Impl->text.reset();
    m_Impl->soft.reset();
    if (t_Current == this) t_Current = m_Impl->previous;
}

RenderDevice* RenderDevice::Current() { return t_Current; }
SDL_Renderer* RenderDevice::renderer() const { return m_Impl->renderer; }

void RenderDevice::FillRect(SDL_FRect r, Color c) {
    const Reach reach = Around(r, 1);
    if (m_Impl->Noted(1, reach, r, c)) return;
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_Impl->renderer, s.r, s.g, s.b, s.a);
    m_Impl->Each(reach, [&] { SDL_RenderFillRectF(m_Impl->renderer, &r); });
}

void RenderDevice::Clear(Color c) {
    const Reach everywhere{SDL_Rect{-(1 << 20), -(1 << 20), 1 << 21, 1 << 21}};
    if (m_Impl->Noted(16, everywhere, c)) return;
    // The clear colour's channels are cut to whole steps, as the frame has always been cleared.
    SDL_SetRenderDrawColor(m_Impl->renderer, Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), 255);
    if (m_Impl->region.empty()) {
        SDL_RenderClear(m_Impl->renderer);
        return;
    }
    // An opaque fill writes the very colour a clear does.
    SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(m_Impl->renderer, nullptr);
    SDL_RenderFillRects(m_Impl->renderer, m_Impl->region.data(), int(m_Impl->region.size()));
    SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_BLEND);
    m_Impl->ApplyClip();
}

namespace {
// Outline of a rounded rectangle, clockwise on screen, with outward normals.
void RoundedContour(SDL_FRect r, float radius, std::vector<Vec2>& pts, std::vector<Vec2>& normals) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    // Steps per corner: enough that no chord strays more than a fifth of a pixel from the arc
    // (9 for a 50 px corner). Every step is three triangles the driver bins each frame.
    const float maxStray = 0.2f;
    const int steps = radius < 1.0f ? 1
                                    : std::clamp(int(std::ceil(0.25f * kPi / std::acos(std::max(1.0f - maxStray / radius, -1.0f)))),
                                                 2, 24);
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + r.h - radius}, {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}, {r.x + r.w - radius, r.y + radius}};
    pts.clear();
    normals.clear();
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
    width = std::min(width, std::min(r.w, r.h) * 0.5f);
    if (m_Impl->soft) return m_Impl->soft->RoundedRectStroke(r, radius, width, c);
    const float h = width * 0.5f;
    SDL_FRect mid{r.x + h, r.y + h, r.w - width, r.h - width};
    std::vector<Vec2> pts, normals;
    RoundedContour(mid, std::max(radius - h, 0.0f), pts, normals);
    std::vector<Impl::Row> rows;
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
    StrokeArc(center, radius, width, 0.0f, 360.0f, c);
}

void RenderDevice::StrokeArc(Vec2 center, float radius, float width, float startDeg, float sweepDeg, Color c) {
    const float out = radius + std::abs(width) * 0.5f;
    const Reach reach = Around(center.x - out, center.y - out, center.x + out, center.y + out, kFeather + 1);
    if (m_Impl->Noted(5, reach, center, radius, width, startDeg, sweepDeg, c)) return;
    if (radius <= 0 || width <= 0 || sweepDeg == 0) return;
    m_Impl->Each(reach, [&] { StrokeArcNow(center, radius, width, startDeg, sweepDeg, c); });
}

void RenderDevice::StrokeArcNow(Vec2 center, float radius, float width, float startDeg, float sweepDeg, Color c) {
    sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
    if (m_Impl->soft) return m_Impl->soft->Arc(center, radius, width, startDeg, sweepDeg, c);
    const bool full = std::abs(sweepDeg) >= 360.0f;
    const int n = SegmentsFor(radius + width * 0.5f, sweepDeg);
    std::vector<Impl::Row> rows;
    auto at = [&](float deg) {
        float a = deg * kDeg2Rad;
        return Vec2{std::cos(a), -std::sin(a)};  // anticlockwise on a y-down screen
    };
    // Open ends get a one-pixel fade along the arc so they are as smooth as its sides.
    const float endFade = full ? 0.0f : kFeather * 0.5f / radius * kRad2Deg * (sweepDeg > 0 ? 1.0f : -1.0f);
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
    if (d.SqrLength() == 0 || width <= 0) return;
    m_Impl->Each(reach, [&] { DrawLineNow(a, b, width, ca, cb); });
}

void RenderDevice::DrawLineNow(Vec2 a, Vec2 b, float width, Color ca, Color cb) {
    Vec2 d = (b - a).Normalized();
    if (m_Impl->soft) return m_Impl->soft->Line(a, b, width, ca, cb);
    Vec2 n{-d.y, d.x};
    const float f = kFeather * 0.5f;
    m_Impl->Begin();
    m_Impl->Band({{a - d * f, n, width * 0.5f, ca.WithAlpha(0)}, {a + d * f, n, width * 0.5f, ca},
                  {b - d * f, n, width * 0.5f, cb}, {b + d * f, n, width * 0.5f, cb.WithAlpha(0)}});
    m_Impl->Flush();
}

void RenderDevice::DrawPolyline(const Vec2* points, int count, float width0, float width1, Color c0, Color c1) {
    // Mitred joins reach out to about 1.4 widths.
    const Reach reach = Around(points, count, std::max(std::abs(width0), std::abs(width1)) * 1.5f + kFeather + 1);
    if (m_Impl->NoteArrays(7, reach, points, nullptr, nullptr, count, width0, width1, c0, c1)) return;
    if (!points || count < 2) return;
    std::vector<float> lengths(static_cast<size_t>(count), 0.0f);
    for (int i = 1; i < count; ++i) lengths[size_t(i)] = lengths[size_t(i - 1)] + Vec2::Distance(points[i - 1], points[i]);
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
    const Reach reach = Around(points, count, widest * 1.5f + kFeather + 1);
    if (m_Impl->NoteArrays(8, reach, points, widths, colors, count, 0.0f, 0.0f, Color{}, Color{})) return;
    if (!points || !widths || !colors || count < 1) return;
    m_Impl->Each(reach, [&] { DrawPolylineNow(points, widths, colors, count); });
}

void RenderDevice::DrawPolylineNow(const Vec2* points, const float* widths, const Color* colors, int count) {
    // Drop repeated points: they have no direction.
    std::vector<int> keep;
    for (int i = 0; i < count; ++i)
        if (keep.empty() || Vec2::Distance(points[keep.back()], points[i]) > 0.01f) keep.push_back(i);
    if (keep.size() < 2) {
        // A dot: a zero-length dash still shows as a round point.
        float r = widths[0] * 0.5f;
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
        return m_Impl->soft->Polyline(p.data(), w.data(), c.data(), int(p.size()));
    }
    if (closed) keep.pop_back();
    const int n = int(keep.size());
    auto P = [&](int i) { return points[keep[size_t(i)]]; };
    auto dirTo = [&](int i) { return (P(i + 1) - P(i)).Normalized(); };  // i in [0, n-2]
    std::vector<Impl::Row> rows;
    for (int i = 0; i < n + (closed ? 1 : 0); ++i) {
        int k = i % n;
        Vec2 dPrev, dNext;
        if (closed) {
            dPrev = (P(k) - P((k + n - 1) % n)).Normalized();
            dNext = (P((k + 1) % n) - P(k)).Normalized();
        } else {
            dPrev = k > 0 ? dirTo(k - 1) : dirTo(0);
            dNext = k < n - 1 ? dirTo(k) : dirTo(n - 2);
        }
        Vec2 nPrev{-dPrev.y, dPrev.x}, nNext{-dNext.y, dNext.x};
        Vec2 miter = (nPrev + nNext).Normalized();
        if (miter.SqrLength() == 0) miter = nNext;
        // Mitre length grows as the turn sharpens; cap it so hairpins do not spike.
        float scale = 1.0f / std::max(Vec2::Dot(miter, nNext), 0.35f);
        size_t src = size_t(keep[size_t(k)]);
        rows.push_back({P(k), miter * scale, widths[src] * 0.5f, colors[src]});
    }
    m_Impl->Begin();
    m_Impl->Band(rows);
    if (!closed) {
        Vec2 d0 = dirTo(0), d1 = dirTo(n - 2);
        size_t s0 = size_t(keep.front()), s1 = size_t(keep.back());
        m_Impl->Cap(P(0), -d0, Vec2{-d0.y, d0.x}, widths[s0] * 0.5f, colors[s0]);
        m_Impl->Cap(P(n - 1), d1, Vec2{d1.y, -d1.x}, widths[s1] * 0.5f, colors[s1]);
    }
    m_Impl->Flush();
}

SDL_Texture* RenderDevice::TextureOf(const Sprite& sprite) {
    if (auto it = m_Impl->textures.find(sprite.id()); it != m_Impl->textures.end()) return it->second;
    if (m_Impl->textures.size() >= kMaxSpriteTextures) {
        // Only sprites made at run time pile up here; the generated set is far smaller.
        for (auto& [id, tex] : m_Impl->textures) SDL_DestroyTexture(tex);
        m_Impl->textures.clear();
    }
    SDL_Texture* tex = SDL_CreateTexture(m_Impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         sprite.width(), sprite.height());
    if (!tex) {
        log::Error("Cannot make the texture of sprite ", sprite.name(), ": ", SDL_GetError());
        return nullptr;
    }
    // Uploaded from a copy painted for it: the texture is the only image the sprite keeps.
    sprite.WithPixels([&](const std::vector<uint8_t>& px) { SDL_UpdateTexture(tex, nullptr, px.data(), sprite.width() * 4); });
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    m_Impl->textures.emplace(sprite.id(), tex);
    return tex;
}

SDL_Texture* RenderDevice::StretchedOf(const Sprite& sprite, int w, int h) {
    const Impl::SizeKey key{sprite.id(), w, h};
    if (auto it = m_Impl->stretched.find(key); it != m_Impl->stretched.end()) return it->second;
    if (m_Impl->stretched.size() >= kMaxSpriteTextures) {
        for (auto& [k, tex] : m_Impl->stretched) SDL_DestroyTexture(tex);
        m_Impl->stretched.clear();
    }
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(sprite.pixels().data()), sprite.width(),
                                                          sprite.height(), 32, sprite.width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = nullptr;
    SDL_Rect all{0, 0, sprite.width(), sprite.height()};
    if (src && out && SDL_SoftStretchLinear(src, &all, out, nullptr) == 0) {
        tex = SDL_CreateTexture(m_Impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (tex) {
            SDL_UpdateTexture(tex, nullptr, out->pixels, out->pitch);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
    }
    if (src) SDL_FreeSurface(src);
    if (out) SDL_FreeSurface(out);
    m_Impl->stretched.emplace(key, tex);  // a failure is remembered too: the plain path then
    return tex;
}

SDL_Texture* RenderDevice::TurnedOf(const Sprite& sprite, SDL_FRect dst, float angleDeg, int flip, int& offX, int& offY) {
    Impl& im = *m_Impl;
    uint64_t key = 0xcbf29ce484222325ull;
    auto mix = [&](const auto& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) key = (key ^ b[i]) * 0x100000001b3ull;
    };
    mix(sprite.id());
    mix(dst.w);
    mix(dst.h);
    mix(angleDeg);
    mix(flip);
    if (auto it = im.turned.find(key); it != im.turned.end()) {
        im.turnedAge.splice(im.turnedAge.begin(), im.turnedAge, it->second.age);
        offX = it->second.offX;
        offY = it->second.offY;
        return it->second.texture;
    }
    if (!im.turnedSeen.erase(key)) {
        if (im.turnedSeen.size() >= 4096) im.turnedSeen.clear();
        im.turnedSeen.emplace(key, true);
        return nullptr;
    }
    // Drawn so a second time: turn it once into a texture of its own. SDL turns the image about
    // the centre of its box, so a box around the turned extent with a margin holds all of it.
    const int w = int(dst.w), h = int(dst.h);
    const double a = double(angleDeg) * kPi / 180.0;
    const double ext = std::abs(std::cos(a)), exs = std::abs(std::sin(a));
    const int tw = int(std::ceil(double(dst.w) * ext + double(dst.h) * exs)) + 16;
    const int th = int(std::ceil(double(dst.w) * exs + double(dst.h) * ext)) + 16;
    const size_t bytes = size_t(tw) * size_t(th) * 4;
    if (w <= 0 || h <= 0 || bytes > kTurnedBudget / 4) return nullptr;
    while (im.turnedBytes + bytes > kTurnedBudget && !im.turnedAge.empty()) {
        auto oldest = im.turned.find(im.turnedAge.back());
        im.turnedAge.pop_back();
        if (oldest == im.turned.end()) continue;
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        im.turnedBytes -= oldest->second.bytes;
        im.turned.erase(oldest);
    }
    SDL_Texture* tex = TextureOf(sprite);
    // SDL turns a sprite drawn at its own size in the sprite's format, a stretched one in ARGB.
    const Uint32 format = w == sprite.width() && h == sprite.height() ? Uint32(SDL_PIXELFORMAT_RGBA32)
                                                                      : Uint32(SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* out = tex ? SDL_CreateTexture(im.renderer, format, SDL_TEXTUREACCESS_TARGET, tw, th) : nullptr;
    Impl::Turned entry{nullptr, (tw - w) / 2, (th - h) / 2, 0, {}};
    if (out) {
        // Drawn without blending onto clear pixels, SDL's copy leaves exactly its turned image;
        // blended later with the tint, it gives what turning and blending at once would.
        SDL_Texture* frame = SDL_GetRenderTarget(im.renderer);
        Uint8 r, g, b, al;
        SDL_GetTextureColorMod(tex, &r, &g, &b);
        SDL_GetTextureAlphaMod(tex, &al);
        bool ok = SDL_SetRenderTarget(im.renderer, out) == 0;
        if (ok) {
            SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 0);
            SDL_RenderClear(im.renderer);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            const SDL_FRect at{float(entry.offX), float(entry.offY), dst.w, dst.h};
            ok = SDL_RenderCopyExF(im.renderer, tex, nullptr, &at, angleDeg, nullptr, SDL_RendererFlip(flip)) == 0;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(tex, r, g, b);
            SDL_SetTextureAlphaMod(tex, al);
        }
        SDL_SetRenderTarget(im.renderer, frame);
        // Switching targets drops the clip: put the current one back.
        im.ApplyClip();
        SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_BLEND);
        if (ok) {
            SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
            entry.texture = out;
            entry.bytes = bytes;
        } else {
            log::Info("A turned sprite is drawn without keeping it: ", SDL_GetError());
            SDL_DestroyTexture(out);
        }
    }
    im.turnedBytes += entry.bytes;
    im.turnedAge.push_front(key);
    entry.age = im.turnedAge.begin();
    im.turned.emplace(key, entry);  // a failure is remembered too: the plain path then
    offX = entry.offX;
    offY = entry.offY;
    return entry.texture;
}

void RenderDevice::DrawSprite(const Sprite& sprite, SDL_FRect dst, float angleDeg, Color tint, bool flipX, bool flipY) {
    // Turned about the centre of dst; SDL's turned image may spill a pixel or two further.
    const double turn = double(angleDeg) * kPi / 180.0;
    const float cosA = float(std::abs(std::cos(turn))), sinA = float(std::abs(std::sin(turn)));
    const float halfW = 0.5f * (std::abs(dst.w) * cosA + std::abs(dst.h) * sinA);
    const float halfH = 0.5f * (std::abs(dst.w) * sinA + std::abs(dst.h) * cosA);
    const Vec2 mid{dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f};
    const Upright upright = m_Impl->soft ? UprightOf(sprite, dst, angleDeg, (flipX ? 1 : 0) | (flipY ? 2 : 0)) : Upright::No;
    // Stretched upright, it lands on its whole-pixel box (UprightOf keeps dst within int range).
    const Reach reach =
        upright == Upright::Whole
            ? Around(SDL_FRect{float(int(dst.x)), float(int(dst.y)), float(int(dst.w)), float(int(dst.h))}, 1)
            : Around(mid.x - halfW, mid.y - halfH, mid.x + halfW, mid.y + halfH, 3, upright != Upright::Clipped);
    if (m_Impl->Noted(9, reach, sprite.id(), dst, angleDeg, tint, flipX, flipY)) return;
    SDL_Texture* tex = TextureOf(sprite);
    if (!tex || dst.w <= 0 || dst.h <= 0) return;
    m_Impl->Each(reach, [&] { DrawSpriteNow(sprite, tex, dst, angleDeg, tint, flipX, flipY); });
}

void RenderDevice::DrawSpriteNow(const Sprite& sprite, SDL_Texture* tex, SDL_FRect dst, float angleDeg, Color tint,
                                 bool flipX, bool flipY) {
    SDL_Color c = ToSdl(tint);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const Upright upright = m_Impl->soft ? UprightOf(sprite, dst, angleDeg, flip) : Upright::No;
    if (upright == Upright::Whole) {
        // SDL's software renderer draws an upright, unflipped sprite by stretching it (bilinear)
        // into a scratch image of the whole-pixel size it lands at, then blending that 1:1 (the
        // target's edge cuts only the blend). Kept stretched, the sprite blends just the same
        // pixels without the stretch every frame.
        const SDL_Rect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
        if (SDL_Texture* pre = StretchedOf(sprite, at.w, at.h)) {
            SDL_SetTextureColorMod(pre, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(pre, c.a);
            SDL_RenderCopy(m_Impl->renderer, pre, nullptr, &at);
            return;
        }
    }
    // Cut by a clip, SDL stretches only the part that shows, differently from any kept image:
    // such a sprite is left to SDL on every draw.
    if (m_Impl->soft && upright != Upright::Clipped && std::abs(dst.x) < 1e6f && std::abs(dst.y) < 1e6f && dst.w < 1e5f && dst.h < 1e5f) {
        // SDL's software renderer turns a sprite by stretching it to its whole-pixel box and
        // turning that into a scratch image on every draw, then blends the image with the tint.
        // Kept turned while its size, angle and flips stay, it blends the same image each frame.
        int offX = 0, offY = 0;
        if (SDL_Texture* pre = TurnedOf(sprite, dst, angleDeg, flip, offX, offY)) {
            int tw = 0, th = 0;
            SDL_QueryTexture(pre, nullptr, nullptr, &tw, &th);
            SDL_SetTextureColorMod(pre, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(pre, c.a);
            const SDL_Rect at{int(dst.x) - offX, int(dst.y) - offY, tw, th};
            SDL_RenderCopy(m_Impl->renderer, pre, nullptr, &at);
            return;
        }
    }
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(m_Impl->renderer, tex, nullptr, &dst, angleDeg, nullptr, SDL_RendererFlip(flip));
}

RenderDevice::Upright RenderDevice::UprightOf(const Sprite& sprite, SDL_FRect dst, float angleDeg, int flip) const {
    if (angleDeg != 0 || flip != 0 || !(std::abs(dst.x) < 1e6f && std::abs(dst.y) < 1e6f && dst.w < 1e5f && dst.h < 1e5f))
        return Upright::No;
    const SDL_Rect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    if (at.w <= 0 || at.h <= 0 || (at.w == sprite.width() && at.h == sprite.height())) return Upright::No;
    if (m_Impl->clips.empty()) return Upright::Whole;
    const SDL_Rect& clip = m_Impl->clips.back();
    const bool inside = at.x >= clip.x && at.y >= clip.y && at.x + at.w <= clip.x + clip.w && at.y + at.h <= clip.y + clip.h;
    return inside ? Upright::Whole : Upright::Clipped;
}

void RenderDevice::DrawSpriteQuad(const Sprite& sprite, const Vec2 corners[4], Color tint) {
    const Reach reach = Around(corners, 4, 2);
    if (m_Impl->Noted(10, reach, sprite.id(), corners[0], corners[1], corners[2], corners[3], tint)) return;
    m_Impl->Each(reach, [&] { DrawSpriteQuadNow(sprite, corners, tint); });
}

void RenderDevice::DrawSpriteQuadNow(const Sprite& sprite, const Vec2 corners[4], Color tint) {
    if (m_Impl->soft) return m_Impl->soft->MappedSprite(sprite, corners, tint, false, 0);
    SDL_Texture* tex = TextureOf(sprite);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Color c = ToSdl(tint);
    m_Impl->Begin();
    int a = m_Impl->Add(corners[0], c, {0, 1});
    int b = m_Impl->Add(corners[1], c, {1, 1});
    int d = m_Impl->Add(corners[2], c, {1, 0});
    int e = m_Impl->Add(corners[3], c, {0, 0});
    m_Impl->Quad(a, b, d, e);
    m_Impl->Flush(tex);
}

void RenderDevice::DrawSpriteArc(const Sprite& sprite, const Vec2 corners[4], float sweepDeg, Color tint) {
    const Reach reach = Around(corners, 4, 2);
    if (m_Impl->Noted(11, reach, sprite.id(), corners[0], corners[1], corners[2], corners[3], sweepDeg, tint)) return;
    if (sweepDeg == 0) return;
    sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
    m_Impl->Each(reach, [&] { DrawSpriteArcNow(sprite, corners, sweepDeg, tint); });
}

void RenderDevice::DrawSpriteArcNow(const Sprite& sprite, const Vec2 corners[4], float sweepDeg, Color tint) {
    if (m_Impl->soft) return m_Impl->soft->MappedSprite(sprite, corners, tint, true, sweepDeg);
    SDL_Texture* tex = TextureOf(sprite);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    const Vec2 ax = (corners[1] - corners[0]) * 0.5f;  // image +x
    const Vec2 ay = (corners[3] - corners[0]) * 0.5f;  // image +y (up)
    const float radiusPx = std::max(ax.Length(), ay.Length());
    // In the image's frame: angle 0 is up, positive turns anticlockwise (toward -x).
    auto point = [&](float deg, float& u, float& v) {
        float a = deg * kDeg2Rad;
        u = -std::sin(a);
        v = std::cos(a);
        return centre + ax * u + ay * v;
    };
    const bool full = std::abs(sweepDeg) >= 360.0f;
    const float fade = full ? 0.0f : std::min(kFeather / std::max(radiusPx, 1.0f) * kRad2Deg, std::abs(sweepDeg) * 0.25f);
    const float sign = sweepDeg > 0 ? 1.0f : -1.0f;
    SDL_Color solid = ToSdl(tint), clear = ToSdl(tint.WithAlpha(0));
    m_Impl->Begin();
    int c = m_Impl->Add(centre, solid, {0.5f, 0.5f});
    auto fan = [&](float from, float to, SDL_Color cFrom, SDL_Color cTo, int steps) {
        int prev = -1;
        for (int i = 0; i <= steps; ++i) {
            float deg = from + (to - from) * float(i) / float(steps);
            float u, v;
            Vec2 p = point(deg, u, v);
            SDL_Color col = i == 0 ? cFrom : (i == steps ? cTo : solid);
            int cur = m_Impl->Add(p, col, {(u + 1) * 0.5f, (1 - v) * 0.5f});
            if (prev >= 0) m_Impl->Tri(c, prev, cur);
            prev = cur;
        }
    };
    const int steps = std::max(2, int(std::ceil(std::abs(sweepDeg) / 3.0f)));
    if (full) {
        fan(0, 360, solid, solid, steps);
    } else {
        fan(-sign * fade * 0.5f, sign * fade * 0.5f, clear, solid, 1);
        fan(sign * fade * 0.5f, sweepDeg - sign * fade * 0.5f, solid, solid, steps);
        fan(sweepDeg - sign * fade * 0.5f, sweepDeg + sign * fade * 0.5f, solid, clear, 1);
    }
    m_Impl->Flush(tex);
}

void RenderDevice::DrawText(std::string_view utf8, float sizePx, Color c, SDL_FRect box, TextAlign align, bool bold) {
    const int size = std::clamp(int(std::lround(sizePx)), 1, 512);
    // The text's own image decides where it lands (it is not clipped to the box).
    TextCache::Entry e = m_Impl->text->Get(utf8, size, bold, int(align));
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - float(e.width)) * 0.5f;
    else if (align == TextAlign::Right) x = box.x + box.w - float(e.width);
    // Whole pixels keep glyph edges crisp on the 1:1 target.
    SDL_FRect dst{std::round(x), std::round(box.y + (box.h - float(e.height)) * 0.5f), float(e.width), float(e.height)};
    const Reach reach = Around(dst, 1);
    if (m_Impl->Noted(12, reach, utf8, sizePx, c, box, align, bold)) return;
    if (!e.texture) return;
    SDL_Color col = ToSdl(c);
    SDL_SetTextureColorMod(e.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(e.texture, col.a);
    const SDL_FRect inked{dst.x + float(e.ink.x), dst.y + float(e.ink.y), float(e.ink.w), float(e.ink.h)};
    m_Impl->Each(reach, [&] { SDL_RenderCopyF(m_Impl->renderer, e.texture, nullptr, &inked); });
}

void RenderDevice::DrawTextInBox(std::string_view utf8, float maxSizePx, float minSizePx, Color c, SDL_FRect box,
                                 TextAlign align, bool bold, bool wrap, float scale) {
    // Inside its box (clipped to it when it does not fit); scaled, SDL stretches it, which
    // clipping changes.
    const Reach reach = Around(box, 2, std::abs(scale - 1.0f) < 1e-3f);
    if (m_Impl->Noted(15, reach, utf8, maxSizePx, minSizePx, c, box, align, bold, wrap, scale)) return;
    m_Impl->Each(reach, [&] { DrawTextInBoxNow(utf8, maxSizePx, minSizePx, c, box, align, bold, wrap, scale); });
}

void RenderDevice::DrawTextInBoxNow(std::string_view utf8, float maxSizePx, float minSizePx, Color c, SDL_FRect box,
                                    TextAlign align, bool bold, bool wrap, float scale) {
    const int boxW = int(std::floor(box.w)), boxH = int(std::floor(box.h));
    if (utf8.empty() || boxW <= 0 || boxH <= 0 || !(scale > 0)) return;
    const int maxSize = std::clamp(int(std::lround(maxSizePx / scale)), 1, 512);
    const int minSize = std::clamp(int(std::lround(minSizePx / scale)), 1, maxSize);
    // Scaled, the box divided by the scale comes out a hair either side of its size at rest:
    // the label keeps the layout (and the image) it has at rest instead of flickering between
    // two widths a pixel apart, each with an image of its own.
    const float slack = scale == 1.0f ? 0.0f : 0.01f;
    const int unscaledW = int(std::floor(box.w / scale + slack)), unscaledH = int(std::floor(box.h / scale + slack));
    const int fitted = m_Impl->text->FitSize(utf8, maxSize, minSize, bold, unscaledW, unscaledH, wrap);
    // Laid out and rendered at the unscaled size, then drawn scaled: the lines stay as they are
    // while an animation scales the label, and no texture is made per frame of it.
    const bool unit = std::abs(scale - 1.0f) < 1e-3f;
    const bool whole = m_Impl->soft && !unit;  // see TextCache::Get
    TextCache::Entry e = wrap ? m_Impl->text->GetWrapped(utf8, fitted, bold, int(align), unscaledW, whole)
                              : m_Impl->text->Get(utf8, fitted, bold, int(align), whole);
    if (!e.texture) return;
    SDL_Color col = ToSdl(c);
    SDL_SetTextureColorMod(e.texture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(e.texture, col.a);
    const float w = unit ? float(e.width) : float(e.width) * scale;
    const float h = unit ? float(e.height) : float(e.height) * scale;
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - w) * 0.5f;
    else if (align == TextAlign::Right) x = box.x + box.w - w;
    float y = box.y + (box.h - h) * 0.5f;
    // Whole pixels keep glyph edges crisp on the 1:1 target.
    if (unit) x = std::round(x), y = std::round(y);
    const float s = unit ? 1.0f : scale;
    const SDL_FRect inked{x + float(e.ink.x) * s, y + float(e.ink.y) * s, float(e.ink.w) * s, float(e.ink.h) * s};
    const bool overflows = w > box.w + 0.5f || h > box.h + 0.5f;
    if (overflows) PushClip(box);
    SDL_RenderCopyF(m_Impl->renderer, e.texture, nullptr, &inked);
    if (overflows) PopClip();
}

Vec2 RenderDevice::MeasureText(std::string_view utf8, float sizePx, bool bold) {
    const int size = std::clamp(int(std::lround(sizePx)), 1, 512);
    return m_Impl->text->Measure(utf8, size, bold);
}

void RenderDevice::PushClip(SDL_FRect r) {
    m_Impl->NotedClip(13, r);  // and kept: the clip stack stays balanced
    SDL_Rect rect{int(std::floor(r.x)), int(std::floor(r.y)), 0, 0};
    rect.w = std::max(0, int(std::ceil(r.x + r.w)) - rect.x);
    rect.h = std::max(0, int(std::ceil(r.y + r.h)) - rect.y);
    if (!m_Impl->clips.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&rect, &m_Impl->clips.back(), &out)) out = {rect.x, rect.y, 0, 0};
        rect = out;
    }
    // SDL reads an empty clip rectangle as "no clipping": park it off screen instead.
    if (rect.w <= 0 || rect.h <= 0) rect = {-4, -4, 1, 1};
    m_Impl->clips.push_back(rect);
    m_Impl->ApplyClip();
}

void RenderDevice::BeginFingerprint(std::vector<DrawCall>* calls) {
    m_Impl->fingerprinting = true;
    m_Impl->print = 0xcbf29ce484222325ull;
    m_Impl->calls = calls;
}

bool RenderDevice::fingerprinting() const { return m_Impl->fingerprinting; }

uint64_t RenderDevice::EndFingerprint() {
    m_Impl->fingerprinting = false;
    m_Impl->calls = nullptr;
    return m_Impl->print;
}

void RenderDevice::NoteInFingerprint(uint64_t value) { m_Impl->NotedClip(17, value); }

void RenderDevice::SetRegion(std::vector<SDL_Rect> rects) {
    const bool some = !rects.empty();
    std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    // Rectangles that all turned out empty are one off-screen pixel, not "everything".
    if (some && rects.empty()) rects.push_back({-4, -4, 1, 1});
    m_Impl->region = std::move(rects);
    m_Impl->active = nullptr;
    m_Impl->ApplyClip();
}

const std::vector<SDL_Rect>& RenderDevice::region() const { return m_Impl->region; }

void RenderDevice::BeginFrame() {
    m_Impl->clips.clear();
    m_Impl->active = nullptr;
    m_Impl->ApplyClip();
    SDL_SetRenderDrawBlendMode(m_Impl->renderer, SDL_BLENDMODE_BLEND);
}

void RenderDevice::PopClip() {
    m_Impl->NotedClip(14);
    if (m_Impl->clips.empty()) {
        log::Error("PopClip without a matching PushClip");
        return;
    }
    m_Impl->clips.pop_back();
    m_Impl->ApplyClip();
}

}  // namespace lumen::sdl
