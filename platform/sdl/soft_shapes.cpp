#include "platform/sdl/soft_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/log.h"
#include "platform/render2d.h"

namespace lumen::sdl {

namespace {

// Kept shapes: at most this many bytes in all, none bigger than a quarter of that, and at most
// this many (SDL walks a list of every image blitted to the target each time one is freed, so
// thousands of tiny ones make every eviction slow).
constexpr size_t kKeptBudget = 6u << 20;
constexpr size_t kMaxKept = 512;
constexpr size_t kMaxSeenOnce = 4096;

// What decides a shape's pixels, folded into 64 bits (FNV-1a over the arguments' bytes).
class ShapeKey {
public:
    template <class... A>
    explicit ShapeKey(int op, const A&... args) {
        Add(op);
        (Add(args), ...);
    }
    template <class T>
    ShapeKey& Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) m_Hash = (m_Hash ^ b[i]) * 0x100000001b3ull;
        return *this;
    }
    template <class T>
    ShapeKey& AddArray(const T* v, int n) {
        for (int i = 0; i < n; ++i) Add(v[i]);
        return *this;
    }
    uint64_t value() const { return m_Hash | 1; }  // never 0, which means "nothing to keep"

private:
    uint64_t m_Hash = 0xcbf29ce484222325ull;
};

float Cover(float d) { return mathf::Clamp01(0.5f - d); }

float SdRoundBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    Vec2 q{std::abs(p.x - centre.x) - half.x + radius, std::abs(p.y - centre.y) - half.y + radius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Signed distance in pixels from p to the wedge [0, sweep] of directions around c, measured
// across the bounding rays (negative inside). Angles come from angleOf(p - c) in degrees.
float WedgeDistance(float angleDeg, float sweepDeg, float radiusPx) {
    if (std::abs(sweepDeg) >= 360.0f) return -1e9f;
    float a = sweepDeg >= 0 ? angleDeg : -angleDeg;
    float s = std::abs(sweepDeg);
    a = mathf::Repeat(a, 360.0f);
    // Outside the wedge: how far past the nearer of its two rays.
    float past = a <= s ? -std::min(a, s - a) : std::min(a - s, 360.0f - a);
    past = mathf::Clamp(past, -90.0f, 90.0f) * kDeg2Rad;
    return radiusPx * std::sin(past);
}

Color Bilinear(const Sprite& s, float tx, float ty) {
    // tx, ty in texels, pixel centres at +0.5; transparent outside.
    const float fx = tx - 0.5f, fy = ty - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    Color acc{0, 0, 0, 0};
    const uint8_t* px = s.pixels().data();
    const int w = s.width(), h = s.height();
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            int x = x0 + i, y = y0 + j;
            float wgt = (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
            if (x < 0 || y < 0 || x >= w || y >= h || wgt == 0) continue;
            const uint8_t* p = px + (size_t(y) * w + x) * 4;
            float a = p[3] / 255.0f * wgt;
            // Premultiply while filtering so transparent texels add no colour.
            acc.r += p[0] / 255.0f * a;
            acc.g += p[1] / 255.0f * a;
            acc.b += p[2] / 255.0f * a;
            acc.a += a;
        }
    }
    if (acc.a > 1e-5f) {
        acc.r /= acc.a;
        acc.g /= acc.a;
        acc.b /= acc.a;
    }
    return acc;
}

}  // namespace

SoftShapes::SoftShapes(SDL_Renderer* renderer) : m_Renderer(renderer) {}

SoftShapes::~SoftShapes() {
    if (m_Scratch) SDL_DestroyTexture(m_Scratch);
    for (auto& [key, kept] : m_Kept) SDL_DestroyTexture(kept.texture);
}

bool SoftShapes::Replay(uint64_t key, Box& b) {
    m_Key = 0;
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w <= 0 || h <= 0) return true;  // nothing of it shows
    if (auto it = m_Kept.find(key); it != m_Kept.end()) {
        // The renderer's clip cuts it to the region being drawn.
        m_Age.splice(m_Age.begin(), m_Age, it->second.age);
        SDL_Rect dst{b.x0, b.y0, w, h};
        SDL_RenderCopy(m_Renderer, it->second.texture, nullptr, &dst);
        return true;
    }
    // Inside a region, a shape not kept is worked out only where the region meets it, unless it
    // is drawn again just the same: then it is worked out whole, kept, and cut by the clip.
    Box cut = b;
    const bool inRegion = m_Region.w > 0 || m_Region.h > 0;
    if (inRegion)
        cut = Box{std::max(b.x0, m_Region.x), std::max(b.y0, m_Region.y), std::min(b.x1, m_Region.x + m_Region.w),
                  std::min(b.y1, m_Region.y + m_Region.h)};
    auto drawCut = [&] {
        b = cut;
        return b.x1 <= b.x0 || b.y1 <= b.y0;
    };
    if (size_t(w) * size_t(h) * 4 > kKeptBudget / 4) return drawCut();  // too big to keep
    // A call drawn in several rectangles of a region is one sighting.
    if (inRegion && m_Sighted) return drawCut();
    m_Sighted = true;
    if (m_SeenOnce.erase(key)) {
        m_Key = key;
        return false;
    }
    if (m_SeenOnce.size() >= kMaxSeenOnce) m_SeenOnce.clear();
    m_SeenOnce.insert(key);
    return drawCut();
}

SoftShapes::Box SoftShapes::Bounds(float minX, float minY, float maxX, float maxY) const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_Renderer, &ow, &oh);
    // Clamped to the output while still floats: a shape far off screen (or not a number) must
    // neither overflow the conversion to int nor size a buffer by its own extent.
    if (!(minX <= maxX) || !(minY <= maxY)) return Box{0, 0, 0, 0};
    auto px = [](float v, int limit) { return std::clamp(v, -2.0f, float(limit) + 2.0f); };
    Box b{int(std::floor(px(minX, ow))) - 1, int(std::floor(px(minY, oh))) - 1, int(std::ceil(px(maxX, ow))) + 1,
          int(std::ceil(px(maxY, oh))) + 1};
    int cx0 = 0, cy0 = 0, cx1 = ow, cy1 = oh;
    if (m_Clip.w > 0 || m_Clip.h > 0) {
        cx0 = std::max(cx0, m_Clip.x);
        cy0 = std::max(cy0, m_Clip.y);
        cx1 = std::min(cx1, m_Clip.x + m_Clip.w);
        cy1 = std::min(cy1, m_Clip.y + m_Clip.h);
    }
    b.x0 = std::max(b.x0, cx0);
    b.y0 = std::max(b.y0, cy0);
    b.x1 = std::min(b.x1, cx1);
    b.y1 = std::min(b.y1, cy1);
    return b;
}

void SoftShapes::Begin(const Box& b) {
    const size_t n = size_t(std::max(b.x1 - b.x0, 0)) * size_t(std::max(b.y1 - b.y0, 0));
    m_Pixels.assign(n, 0u);
}

void SoftShapes::Put(const Box& b, int x, int y, Color c, float coverage) {
    float a = mathf::Clamp01(c.a * coverage);
    if (a <= 0) return;
    // Nearest step, halves up: what std::lround gives for 0..255 (checked for every float in
    // 0..1), without a library call per channel.
    auto q = [](float v) {
        const float x = mathf::Clamp01(v) * 255.0f;
        if (!(x > 0.0f)) return 0u;
        uint32_t r = uint32_t(x);
        if (x - float(r) >= 0.5f) ++r;
        return r;
    };
    m_Pixels[size_t(y - b.y0) * size_t(b.x1 - b.x0) + size_t(x - b.x0)] =
        q(a) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

void SoftShapes::Blit(const Box& b) {
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w <= 0 || h <= 0) return;
    if (!m_Scratch || w > m_TexW || h > m_TexH) {
        if (m_Scratch) SDL_DestroyTexture(m_Scratch);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(m_Renderer, &ow, &oh);
        m_TexW = std::max({w, ow, 1});
        m_TexH = std::max({h, oh, 1});
        m_Scratch = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, m_TexW, m_TexH);
        if (!m_Scratch) {
            log::Error("Cannot make the shape scratch texture: ", SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(m_Scratch, SDL_BLENDMODE_BLEND);
    }
    // SDL flushes queued copies that still read the scratch texture before it is rewritten.
    SDL_Rect src{0, 0, w, h}, dst{b.x0, b.y0, w, h};
    const uint64_t key = m_Key;
    m_Key = 0;
    if (key != 0) {
        // Drawn a second time just the same: keep it (the least recently used go first).
        const size_t bytes = size_t(w) * size_t(h) * 4;
        while ((m_KeptBytes + bytes > kKeptBudget || m_Kept.size() >= kMaxKept) && !m_Age.empty()) {
            auto oldest = m_Kept.find(m_Age.back());
            m_Age.pop_back();
            if (oldest == m_Kept.end()) continue;
            SDL_DestroyTexture(oldest->second.texture);
            m_KeptBytes -= oldest->second.bytes;
            m_Kept.erase(oldest);
        }
        SDL_Texture* kept = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (kept && SDL_UpdateTexture(kept, nullptr, m_Pixels.data(), w * 4) == 0) {
            SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_BLEND);
            m_Age.push_front(key);
            m_Kept.emplace(key, Kept{kept, bytes, m_Age.begin()});
            m_KeptBytes += bytes;
            SDL_RenderCopy(m_Renderer, kept, nullptr, &dst);
            return;
        }
        if (kept) SDL_DestroyTexture(kept);
        log::Info("A shape is drawn without keeping it: ", SDL_GetError());
    }
    SDL_UpdateTexture(m_Scratch, &src, m_Pixels.data(), w * 4);
    SDL_RenderCopy(m_Renderer, m_Scratch, &src, &dst);
}

void SoftShapes::Disc(Vec2 c, float r, Color color) {
    Box b = Bounds(c.x - r, c.y - r, c.x + r, c.y + r);
    if (Replay(ShapeKey(1, c, r, color, b).value(), b)) return;
    Begin(b);
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            Put(b, x, y, color, Cover(Vec2::Distance({x + 0.5f, y + 0.5f}, c) - r));
    Blit(b);
}

void SoftShapes::Arc(Vec2 c, float r, float width, float startDeg, float sweepDeg, Color color) {
    const float outer = r + width * 0.5f;
    Box b = Bounds(c.x - outer, c.y - outer, c.x + outer, c.y + outer);
    if (Replay(ShapeKey(2, c, r, width, startDeg, sweepDeg, color, b).value(), b)) return;
    Begin(b);
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            Vec2 d{x + 0.5f - c.x, y + 0.5f - c.y};
            float rho = d.Length();
            float ring = std::abs(rho - r) - width * 0.5f;
            float angle = std::atan2(-d.y, d.x) * kRad2Deg - startDeg;
            float wedge = WedgeDistance(angle, sweepDeg, rho);
            Put(b, x, y, color, Cover(std::max(ring, wedge)));
        }
    }
    Blit(b);
}

void SoftShapes::RoundedRect(SDL_FRect r, float radius, Color color) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f}, half{r.w * 0.5f, r.h * 0.5f};
    Box b = Bounds(r.x, r.y, r.x + r.w, r.y + r.h);
    if (Replay(ShapeKey(3, r, radius, color, b).value(), b)) return;
    Begin(b);
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            Put(b, x, y, color, Cover(SdRoundBox({x + 0.5f, y + 0.5f}, centre, half, radius)));
    Blit(b);
}

void SoftShapes::RoundedRectStroke(SDL_FRect r, float radius, float width, Color color) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f}, half{r.w * 0.5f, r.h * 0.5f};
    Box b = Bounds(r.x, r.y, r.x + r.w, r.y + r.h);
    if (Replay(ShapeKey(4, r, radius, width, color, b).value(), b)) return;
    Begin(b);
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            float d = SdRoundBox({x + 0.5f, y + 0.5f}, centre, half, radius);
            Put(b, x, y, color, Cover(std::abs(d + width * 0.5f) - width * 0.5f));
        }
    }
    Blit(b);
}

void SoftShapes::Line(Vec2 a, Vec2 b2, float width, Color ca, Color cb) {
    const Vec2 ab = b2 - a;
    const float len = ab.Length();
    if (len <= 0) return;
    const Vec2 dir = ab / len, n{-dir.y, dir.x};
    const float h = width * 0.5f;
    Box b = Bounds(std::min(a.x, b2.x) - h, std::min(a.y, b2.y) - h, std::max(a.x, b2.x) + h, std::max(a.y, b2.y) + h);
    if (Replay(ShapeKey(5, a, b2, width, ca, cb, b).value(), b)) return;
    Begin(b);
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            Vec2 p = Vec2{x + 0.5f, y + 0.5f} - a;
            float along = Vec2::Dot(p, dir), across = Vec2::Dot(p, n);
            float d = std::max(std::abs(across) - h, std::abs(along - len * 0.5f) - len * 0.5f);
            Put(b, x, y, Color::Lerp(ca, cb, mathf::Clamp01(along / len)), Cover(d));
        }
    }
    Blit(b);
}

void SoftShapes::Polyline(const Vec2* pts, const float* widths, const Color* colors, int count) {
    if (count < 1) return;
    struct Seg {
        Vec2 a, b;
        float ha, hb;
        Color ca, cb;
        float minX, minY, maxX, maxY;
    };
    std::vector<Seg> segs;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i < std::max(count - 1, 1); ++i) {
        int j = std::min(i + 1, count - 1);
        Seg s{pts[i], pts[j], widths[i] * 0.5f, widths[j] * 0.5f, colors[i], colors[j], 0, 0, 0, 0};
        float h = std::max(s.ha, s.hb) + 1.0f;
        s.minX = std::min(s.a.x, s.b.x) - h;
        s.minY = std::min(s.a.y, s.b.y) - h;
        s.maxX = std::max(s.a.x, s.b.x) + h;
        s.maxY = std::max(s.a.y, s.b.y) + h;
        minX = std::min(minX, s.minX);
        minY = std::min(minY, s.minY);
        maxX = std::max(maxX, s.maxX);
        maxY = std::max(maxY, s.maxY);
        segs.push_back(s);
    }
    Box b = Bounds(minX, minY, maxX, maxY);
    if (Replay(ShapeKey(6, count, b).AddArray(pts, count).AddArray(widths, count).AddArray(colors, count).value(), b)) return;
    Begin(b);
    // Tiles keep the per-pixel work to the segments that can reach them.
    constexpr int kTile = 16;
    std::vector<const Seg*> near;
    for (int ty = b.y0; ty < b.y1; ty += kTile) {
        for (int tx = b.x0; tx < b.x1; tx += kTile) {
            const int tx1 = std::min(tx + kTile, b.x1), ty1 = std::min(ty + kTile, b.y1);
            near.clear();
            for (const Seg& s : segs)
                if (s.maxX >= float(tx) && s.minX <= float(tx1) && s.maxY >= float(ty) && s.minY <= float(ty1)) near.push_back(&s);
            if (near.empty()) continue;
            for (int y = ty; y < ty1; ++y) {
                for (int x = tx; x < tx1; ++x) {
                    const Vec2 p{x + 0.5f, y + 0.5f};
                    float best = 1e9f;
                    Color col{};
                    for (const Seg* s : near) {
                        Vec2 ab = s->b - s->a, ap = p - s->a;
                        float l2 = ab.SqrLength();
                        float t = l2 > 0 ? mathf::Clamp01(Vec2::Dot(ap, ab) / l2) : 0.0f;
                        float d = (ap - ab * t).Length() - mathf::LerpUnclamped(s->ha, s->hb, t);
                        if (d < best) {
                            best = d;
                            col = Color::Lerp(s->ca, s->cb, t);
                        }
                    }
                    Put(b, x, y, col, Cover(best));
                }
            }
        }
    }
    Blit(b);
}

void SoftShapes::MappedSprite(const Sprite& sprite, const Vec2 corners[4], Color tint, bool arc, float arcDeg) {
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    const Vec2 ax = (corners[1] - corners[0]) * 0.5f, ay = (corners[3] - corners[0]) * 0.5f;
    const float det = Vec2::Cross(ax, ay);
    if (std::abs(det) < 1e-6f) return;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxX = std::max(maxX, corners[i].x);
        maxY = std::max(maxY, corners[i].y);
    }
    Box b = Bounds(minX, minY, maxX, maxY);
    if (Replay(ShapeKey(7, sprite.id(), corners[0], corners[1], corners[2], corners[3], tint, arc, arcDeg, b).value(), b)) return;
    Begin(b);
    const float w = float(sprite.width()), h = float(sprite.height());
    for (int y = b.y0; y < b.y1; ++y) {
        for (int x = b.x0; x < b.x1; ++x) {
            const Vec2 d = Vec2{x + 0.5f, y + 0.5f} - centre;
            // Image coordinates u (right) and v (up), -1..1 across the image.
            const float u = Vec2::Cross(d, ay) / det, v = Vec2::Cross(ax, d) / det;
            if (u < -1.01f || u > 1.01f || v < -1.01f || v > 1.01f) continue;
            Color c = Bilinear(sprite, (u + 1) * 0.5f * w, (1 - v) * 0.5f * h);
            float cover = 1.0f;
            if (arc) {
                const float angle = std::atan2(-u, v) * kRad2Deg;  // from up, anticlockwise in the image
                cover = Cover(WedgeDistance(angle, arcDeg, d.Length()));
            }
            Put(b, x, y, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}, cover);
        }
    }
    Blit(b);
}

}  // namespace lumen::sdl
