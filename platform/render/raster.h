#pragma once
// CPU rasteriser for the generated art: shapes as signed distances in world units, coverage
// from the distance (one pixel of ramp), composited in premultiplied float RGBA.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"

namespace lumen::art {

class Canvas {
public:
    /// A transparent canvas of w x h pixels, `ppu` pixels per world unit, origin at its centre.
    Canvas(int w, int h, float ppu);

    int width() const { return m_W; }
    int height() const { return m_H; }
    float ppu() const { return m_Ppu; }
    /// One pixel in world units.
    float px() const { return 1.0f / m_Ppu; }

    /// For every pixel: fn(centre in world units, y up) gives a straight colour and a coverage
    /// in 0..1, composited over what is there.
    void Paint(const std::function<Color(Vec2 p, float& coverage)>& fn);
    /// Straight-alpha RGBA8, with the colour of fully transparent pixels bled in from their
    /// neighbours so that filtering never pulls in black fringes.
    std::vector<uint8_t> ToRGBA8() const;
    /// The alpha channel (0..1), row-major.
    std::vector<float> Alpha() const;

private:
    int m_W, m_H;
    float m_Ppu;
    std::vector<float> m_Px;  // premultiplied RGBA
};

/// Coverage of a shape whose signed distance (negative inside) is d, for pixel size px.
inline float Cover(float d, float px) { return mathf::Clamp01(0.5f - d / px); }
inline float SmoothStep(float e0, float e1, float x) {
    float t = mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
inline Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, mathf::Clamp01(t)); }
inline Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color Hex(uint32_t rgb) { return Color::RGBA(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)); }

float SdCircle(Vec2 p, float r);
float SdRoundBox(Vec2 p, Vec2 halfSize, float radius);
float SdSegment(Vec2 p, Vec2 a, Vec2 b);  ///< distance to the segment (>= 0)
/// Signed distance to a simple polygon (any winding).
float SdPolygon(Vec2 p, const std::vector<Vec2>& poly);
/// Five-pointed star, point up, outer radius r, inner radius ri.
std::vector<Vec2> StarPolygon(float r, float ri, Vec2 centre = {});
/// Deterministic value noise in 0..1.
float Noise(Vec2 p);

}  // namespace lumen::art
