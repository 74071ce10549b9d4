#pragma once
// What the render device's drawing files share: where a call may change pixels, the device's
// state (its fingerprint, the region being drawn, the clip stack, the geometry being built, the
// sprite images kept for the software renderer) and the geometry helpers every shape uses.
// Private to the SDL backend.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/render_device.h"
#include "platform/sdl/soft_shapes.h"
#include "platform/sdl/text_cache.h"

namespace lumen::sdl {

// Width of the anti-aliasing ramp at shape edges, in logical pixels.
constexpr float kFeather = 1.0f;

inline SDL_Color ToSdl(Color c, float alphaScale = 1.0f) {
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
inline Reach Around(float minX, float minY, float maxX, float maxY, float pad, bool exact = true) {
    constexpr float kFar = 1e6f;
    if (!(minX <= maxX) || !(minY <= maxY) || !(pad >= 0) || !(std::abs(minX) < kFar) || !(std::abs(maxX) < kFar) ||
        !(std::abs(minY) < kFar) || !(std::abs(maxY) < kFar) || !(pad < kFar))
        return {SDL_Rect{-int(kFar), -int(kFar), 2 * int(kFar), 2 * int(kFar)}, exact};
    const int x0 = int(std::floor(minX - pad)) - 1, y0 = int(std::floor(minY - pad)) - 1;
    const int x1 = int(std::ceil(maxX + pad)) + 1, y1 = int(std::ceil(maxY + pad)) + 1;
    return {SDL_Rect{x0, y0, x1 - x0, y1 - y0}, exact};
}
inline Reach Around(SDL_FRect r, float pad, bool exact = true) { return Around(r.x, r.y, r.x + r.w, r.y + r.h, pad, exact); }
inline Reach Around(const Vec2* pts, int count, float pad) {
    if (!pts || count < 1) return {SDL_Rect{0, 0, 0, 0}};
    float minX = pts[0].x, minY = pts[0].y, maxX = minX, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, pts[i].x), maxX = std::max(maxX, pts[i].x);
        minY = std::min(minY, pts[i].y), maxY = std::max(maxY, pts[i].y);
    }
    return Around(minX, minY, maxX, maxY, pad);
}

inline int SegmentsFor(float radius, float sweepDeg = 360.0f) {
    int full = std::clamp(int(std::sqrt(std::max(radius, 1.0f)) * 7.0f), 24, 128);
    return std::max(2, int(std::ceil(full * std::abs(sweepDeg) / 360.0f)));
}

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
    std::vector<render::DrawCall>* calls = nullptr;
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
        if (reach && calls) calls->push_back(render::DrawCall{call, {bounds.x, bounds.y, bounds.w, bounds.h}, reach->exact});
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
    // A clip change: noted while fingerprinting, carried out when drawing.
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

    // The target drawn into, as BeginFrame found it (until then, everywhere).
    static constexpr SDL_Rect kEverywhere{-(1 << 29), -(1 << 29), 1 << 30, 1 << 30};
    SDL_Rect target = kEverywhere;
    // Drawing a region: its rectangles, and the one being drawn now (nullptr between calls).
    std::vector<SDL_Rect> region;
    const SDL_Rect* active = nullptr;
    bool Reaches(const SDL_Rect& bounds) const {
        if (active) return SDL_HasIntersection(&bounds, active);
        for (const SDL_Rect& r : region)
            if (SDL_HasIntersection(&bounds, &r)) return true;
        return false;
    }
    // Fills the target (or the region being drawn) with an opaque colour, as a clear does.
    void ClearTo(SDL_Color c);
    bool CoversTarget(const SDL_FRect& r) const {
        return r.x <= float(target.x) && r.y <= float(target.y) && r.x + r.w >= float(target.x + target.w) &&
               r.y + r.h >= float(target.y + target.h);
    }
    // Runs a call's drawing once per region rectangle it reaches, clipped to it (once, whole,
    // outside a region; a call made inside another call's drawing runs in that rectangle).
    template <class F>
    void Each(const Reach& reach, F&& draw) {
        if (active) return draw();
        // Wholly outside the pushed clip (a page of a carousel not shown, a list scrolled away),
        // a call changes no pixel: it is not drawn, nor is its text's or sprite's image made.
        if (!clips.empty() && !SDL_HasIntersection(&reach.bounds, &clips.back())) return;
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
        // A fingerprint draws nothing: SDL would queue each clip change until the next present,
        // and a still screen is fingerprinted for as long as it stays still without presenting.
        // The clip in force is handed to SDL when the fingerprint ends.
        if (fingerprinting) return;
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

}  // namespace lumen::sdl
