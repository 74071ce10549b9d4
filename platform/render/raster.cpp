/*
 * Paints shapes into a float image and turns it into bytes. Callers pass Paint a function that
 * typically combines the distance functions below with a coverage; each call composites over what
 * earlier calls left, so their order matters. Pixels stay premultiplied until ToRGBA8 divides the
 * alpha back out and fills in the colour of transparent ones. The distance functions, the star and
 * the noise are pure functions of their arguments.
 */
#include "platform/render/raster.h"

#include <cmath>

namespace lumen::art {

Canvas::Canvas(int w, int h, float ppu) : m_W(w), m_H(h), m_Ppu(ppu), m_Px(size_t(w) * h * 4, 0.0f) {}

void Canvas::Paint(const std::function<Color(Vec2, float&)>& fn) {
    for (int y = 0; y < m_H; ++y) {
        for (int x = 0; x < m_W; ++x) {
            // Samples at pixel centres and flips y, as rows run downward. On a 4 x 4 canvas with 2
            // pixels per unit, pixel (0, 0) is sampled at (-0.75, 0.75).
            Vec2 p{(x + 0.5f - m_W * 0.5f) / m_Ppu, (m_H * 0.5f - (y + 0.5f)) / m_Ppu};
            // Starts at 0, so a function that leaves the coverage alone paints nothing.
            float cov = 0;
            Color c = fn(p, cov);
            float a = mathf::Clamp01(c.a * cov);
            if (a <= 0) continue;
            float* d = &m_Px[(size_t(y) * m_W + x) * 4];
            // The "over" rule for premultiplied colour: the new colour is weighted by its alpha
            // and the old pixel, alpha included, keeps the rest. Half-covering an opaque pixel
            // gives 0.5 + 1 * 0.5 = 1, still opaque.
            float k = 1.0f - a;
            d[0] = c.r * a + d[0] * k;
            d[1] = c.g * a + d[1] * k;
            d[2] = c.b * a + d[2] * k;
            d[3] = a + d[3] * k;
        }
    }
}

std::vector<float> Canvas::Alpha() const {
    std::vector<float> out(size_t(m_W) * m_H);
    for (size_t i = 0; i < out.size(); ++i) out[i] = m_Px[i * 4 + 3];
    return out;
}

namespace {
// v * 255 rounded half away from zero, as std::lround rounds it, without a library call per
// channel: within 0..255, adding one half in double is exact and truncating it is the floor.
uint8_t ToStep(float v) {
    const float s = v * 255.0f;
    if (s >= 0.0f && s <= 255.0f) return uint8_t(int(double(s) + 0.5));
    return uint8_t(std::lround(s));
}
}  // namespace

std::vector<uint8_t> Canvas::ToRGBA8() const {
    const size_t n = size_t(m_W) * m_H;
    std::vector<float> rgb(n * 3, 0.0f);
    std::vector<uint8_t> known(n, 0);
    for (size_t i = 0; i < n; ++i) {
        float a = m_Px[i * 4 + 3];
        // Below this alpha the division would magnify rounding noise, so the pixel counts as
        // having no colour and borrows one from its neighbours. Its own alpha is still written out
        // at the end.
        if (a > 1e-4f) {
            for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = mathf::Clamp01(m_Px[i * 4 + c] / a);
            known[i] = 1;
        }
    }
    // Bleed colours outward a few pixels into the transparent border: each pass, a transparent
    // pixel with known neighbours takes their mean. Which pixels have any is found first, a row
    // pass and a column pass over the whole image, so that the far transparent ones cost nothing.
    std::vector<uint8_t> across(n), near(n);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < m_H; ++y) {
            const size_t row = size_t(y) * m_W;
            for (int x = 0; x < m_W; ++x)
                across[row + x] = known[row + x] | (x > 0 ? known[row + x - 1] : 0) | (x + 1 < m_W ? known[row + x + 1] : 0);
        }
        for (int y = 0; y < m_H; ++y) {
            const size_t row = size_t(y) * m_W;
            for (int x = 0; x < m_W; ++x)
                near[row + x] = across[row + x] | (y > 0 ? across[row + x - m_W] : 0) | (y + 1 < m_H ? across[row + x + m_W] : 0);
        }
        // Pixels filled in this pass are marked only in `next`, so they cannot feed others until
        // the following pass. That keeps the result independent of scan order and the bleed at one
        // pixel per pass, diagonals included.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < m_H; ++y) {
            for (int x = 0; x < m_W; ++x) {
                size_t i = size_t(y) * m_W + x;
                if (known[i] || !near[i]) continue;
                float sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= m_W || ny >= m_H) continue;
                        size_t j = size_t(ny) * m_W + nx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += rgb[j * 3 + c];
                        ++count;
                    }
                }
                // `count` is at least 1 here: `near` is set only if some pixel of the 3 x 3 block
                // is known, and the centre is not.
                for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = sum[c] / count;
                next[i] = 1;
            }
        }
        known.swap(next);
    }
    std::vector<uint8_t> out(n * 4);
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) out[i * 4 + c] = ToStep(rgb[i * 3 + c]);
        out[i * 4 + 3] = ToStep(mathf::Clamp01(m_Px[i * 4 + 3]));
    }
    return out;
}

float SdCircle(Vec2 p, float r) { return p.Length() - r; }

// Measures against the box shrunk by the radius, then subtracts the radius to round the corners.
// With half size (2, 1) and radius 0.5, the point (3, 0) gives q = (1.5, -0.5), so 1.5 + 0 - 0.5 =
// 1. Inside the shrunk box the larger, negative component of q counts instead.
float SdRoundBox(Vec2 p, Vec2 half, float radius) {
    Vec2 q{std::abs(p.x) - half.x + radius, std::abs(p.y) - half.y + radius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float l2 = ba.SqrLength();
    // A segment of zero length is treated as the point a, which avoids dividing by zero.
    float h = l2 > 0 ? mathf::Clamp01(Vec2::Dot(pa, ba) / l2) : 0.0f;
    return (pa - ba * h).Length();
}

// Keeps the smallest squared distance to an edge and takes one root at the end. Fewer than three
// points enclose nothing and give a huge distance, hence no coverage.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    if (v.size() < 3) return 1e9f;
    float d = Vec2::Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * mathf::Clamp01(Vec2::Dot(w, e) / Vec2::Dot(e, e));
        d = std::min(d, Vec2::Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Flips for each edge that a ray from p crosses, whether the edge runs up or down, so the
        // winding does not matter. The half-open y test counts a vertex shared by two edges once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

std::vector<Vec2> StarPolygon(float r, float ri, Vec2 centre) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns by 36 degrees a point, even points on the outer radius and
        // odd ones on the inner.
        float a = kPi * 0.5f + i * kPi / 5.0f;
        float rr = (i % 2 == 0) ? r : ri;
        pts.push_back(centre + Vec2{std::cos(a) * rr, std::sin(a) * rr});
    }
    return pts;
}

namespace {
// Unsigned arithmetic wraps, so negative cells are fine too. The low 24 bits fit a float exactly
// and give 0..1 with both ends possible.
float Hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}
}  // namespace

float Noise(Vec2 p) {
    // Rounding down rather than towards zero keeps the fraction in place for negative input: -0.25
    // lies in cell -1 at 0.75.
    int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
    float fx = p.x - x0, fy = p.y - y0;
    // These weights are flat at 0 and 1, so the slope does not jump between cells; a fraction of
    // 0.25 becomes about 0.156.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = Hash(x0, y0), b = Hash(x0 + 1, y0), c = Hash(x0, y0 + 1), d = Hash(x0 + 1, y0 + 1);
    return mathf::LerpUnclamped(mathf::LerpUnclamped(a, b, sx), mathf::LerpUnclamped(c, d, sx), sy);
}

}  // namespace lumen::art
