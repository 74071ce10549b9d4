/*
 * Computes eased values from the elapsed time t, start b, change c and duration d, and finds the
 * curve that belongs to an ease name. FindEaseFactor scans one constant table whose entries are
 * Factor instantiations with b = 0 and c = 1, so the caller mixes its own start and end values
 * with the result. The Back and Elastic families go through shared helpers for overshoot and wave.
 * No state is kept, so calls may come in any order. d must not be zero; the ease routines keep to
 * this because they ask for a factor only while t < duration.
 */
#include "CoreGameplay/ui/easing/EasingFunctions.h"

#include <cmath>
#include <numbers>

namespace lumen::easing {

namespace {

using E = EasingFunctions;

// Powers and waves are evaluated in double and rounded back to float; everything around them
// stays in float, so the curves match the values the game was tuned with to the last bit.
float Pow2(float x) {
    return static_cast<float>(std::pow(2.0, static_cast<double>(x)));
}
float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float Asin(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}

// The fixed overshoot and its InOut form, written out as the tuned constants rather than
// computed, so that s + 1 is exactly the literal and not a rounded sum.
constexpr float k_BackS = 1.70158f;
constexpr float k_BackS1 = 2.70158f;
constexpr float k_BackInOutS = 2.5949094f;
constexpr float k_BackInOutS1 = 3.5949094f;

// s1 must equal s + 1: the bracket is then 1 at the end and the curve lands on b + c. Until t / d
// passes s / s1 (about 0.63 for the fixed overshoot) the curve runs backwards; at half time the
// factor is 0.25 * (1.35079 - 1.70158) = -0.0877.
float BackIn(float t, float b, float c, float d, float s, float s1) {
    t /= d;
    return c * t * t * (s1 * t - s) + b;
}
// BackIn turned around: t runs from -1 to 0, and half time gives 0.25 * (1.70158 - 1.35079) + 1 =
// 1.0877, past the end before it settles.
float BackOut(float t, float b, float c, float d, float s, float s1) {
    t = t / d - 1;
    return c * (t * t * (s1 * t + s) + 1) + b;
}
float BackInOut(float t, float b, float c, float d, float s, float s1) {
    t /= d / 2;
    // Both halves give c / 2 at t = 1, but only if s1 - s is 1; otherwise the curve jumps at half
    // time.
    if (t < 1) return c / 2 * (t * t * (s1 * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * (s1 * t + s) + 2) + b;
}

// Amplitude and phase of the elastic wave. An amplitude that cannot reach the change (0 or
// below |c|) is replaced by the change itself, which puts the wave a quarter period in.
struct Wave {
    float a;
    // Shift along t, in the units of p and not in radians.
    float q;
};
Wave ElasticWave(float c, float a, float p) {
    if (a == 0 || a < std::abs(c)) return {c, p / 4};
    // The shift at which the wave's height equals c, so the ease meets its start or end value.
    // Here |a| is at least |c|, which keeps c / a within the range of asin. For c = 1, a = 2, p =
    // 0.3 it is 0.3 / 12 = 0.025.
    return {a, p / E::k_2PI * Asin(c / a)};
}

// Binding the curve as a template argument leaves a plain function of t and d, whose address fits
// EaseFactor and the constexpr table.
template <float (*F)(float, float, float, float)>
float Factor(float t, float d) {
    return F(t, 0.0f, 1.0f, d);
}

struct NamedEase {
    std::string_view name;
    EaseFactor factor;
    bool position;
    bool size;
    bool rotation;
};

// Each routine accepts its own subset; a name outside it leaves the factor where it was.
constexpr NamedEase k_NamedEases[] = {
    {"StrongEaseOut", &Factor<&E::StrongEaseOut>, true, true, true},
    {"StrongEaseIn", &Factor<&E::StrongEaseIn>, true, true, true},
    {"BackEaseOut", &Factor<&E::BackEaseOut>, true, true, true},
    {"BackEaseIn", &Factor<&E::BackEaseIn>, true, true, true},
    {"BounceEaseOut", &Factor<&E::BounceEaseOut>, true, false, true},
    {"BounceEaseIn", &Factor<&E::BounceEaseIn>, true, false, true},
    {"LinearEaseNone", &Factor<&E::LinearEaseNone>, true, false, false},
    {"ElasticEaseIn", &Factor<&E::ElasticEaseIn>, false, true, true},
    {"ElasticEaseOut", &Factor<&E::ElasticEaseOut>, false, true, true},
};

}  // namespace

// A known name that the target does not accept gives nullptr just like an unknown one:
// "BounceEaseOut" for Size is found, but its size flag is false.
EaseFactor FindEaseFactor(EaseTarget target, std::string_view easeName) {
    for (const NamedEase& e : k_NamedEases) {
        if (e.name != easeName) continue;
        // Whatever is neither Position nor Size reads the rotation column, so a further EaseTarget
        // needs its own column and case here.
        const bool accepted = target == EaseTarget::Position ? e.position
                              : target == EaseTarget::Size   ? e.size
                                                             : e.rotation;
        return accepted ? e.factor : nullptr;
    }
    return nullptr;
}

float E::LinearEaseNone(float t, float b, float c, float d) {
    return c * t / d + b;
}

float E::QuadEaseIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}
float E::QuadEaseOut(float t, float b, float c, float d) {
    t /= d;
    return -c * t * (t - 2) + b;
}
// t runs from 0 to 2 and each half covers c / 2. At three quarters of the time t becomes 0.5, and
// -0.5 * (0.5 * -1.5 - 1) gives 0.875.
float E::QuadEaseInOut(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}

float E::CubicEaseIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}
// With t from -1 to 0 the odd power keeps its sign, so adding 1 lifts it to 0..1. Half time gives
// 1 - 0.125 = 0.875.
float E::CubicEaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
float E::CubicEaseInOut(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}

float E::QuartEaseIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}
// The even power loses the sign of t, hence the leading minus and the - 1 where the cubic has + 1.
float E::QuartEaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return -c * (t * t * t * t - 1) + b;
}
float E::QuartEaseInOut(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}

float E::QuintEaseIn(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
// Also serves as StrongEaseOut, so a change here reaches all three ease routines.
float E::QuintEaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
float E::QuintEaseInOut(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}

float E::SineEaseIn(float t, float b, float c, float d) {
    return -c * Cos(t / d * k_HALF_PI) + c + b;
}
float E::SineEaseOut(float t, float b, float c, float d) {
    return c * Sin(t / d * k_HALF_PI) + b;
}
float E::SineEaseInOut(float t, float b, float c, float d) {
    // The angle is formed in double here, unlike In and Out.
    const float wave = static_cast<float>(std::cos(std::numbers::pi * t / d));
    return -c / 2 * (wave - 1) + b;
}

float E::ExpoEaseIn(float t, float b, float c, float d) {
    if (t == 0) return b;
    // Just after t = 0 the power is 2^-10, about 0.000977; taking off 0.001 c nearly cancels the
    // step away from b.
    return c * Pow2(10 * (t / d - 1)) + b - 0.001f * c;
}
float E::ExpoEaseOut(float t, float b, float c, float d) {
    // The power never reaches 0, so without this the end would stop at 1023/1024 of the change.
    if (t == d) return b + c;
    return c * (1 - Pow2(-10 * t / d)) + b;
}
float E::ExpoEaseInOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    const float u = t / (d / 2);
    if (u < 1) return c / 2 * Pow2(10 * (u - 1)) + b;
    return c / 2 * (2 - Pow2(-10 * (u - 1))) + b;
}

// The root needs |t| <= d; beyond that it yields NaN, where the polynomial curves simply run on.
float E::CircleEaseIn(float t, float b, float c, float d) {
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
float E::CircleEaseOut(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
float E::CircleEaseInOut(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}

float E::BackEaseIn(float t, float b, float c, float d) {
    return BackIn(t, b, c, d, k_BackS, k_BackS1);
}
float E::BackEaseOut(float t, float b, float c, float d) {
    return BackOut(t, b, c, d, k_BackS, k_BackS1);
}
float E::BackEaseInOut(float t, float b, float c, float d) {
    return BackInOut(t, b, c, d, k_BackInOutS, k_BackInOutS1);
}
float E::BackEaseInFull(float t, float b, float c, float d, float s) {
    return BackIn(t, b, c, d, s, s + 1);
}
float E::BackEaseOutFull(float t, float b, float c, float d, float s) {
    return BackOut(t, b, c, d, s, s + 1);
}
float E::BackEaseInOutFull(float t, float b, float c, float d, float s) {
    // Scaled before s + 1 is formed, so that the two factors still differ by 1 as BackInOut needs.
    s *= 1.525f;
    return BackInOut(t, b, c, d, s, s + 1);
}

// Four parabolas of equal steepness (2.75 squared). Each later one is centred on its own stretch
// and lifted so that it touches the full change at both ends. At half time t is 0.5 - 0.54545,
// giving 0.015625 + 0.75 = 0.765625.
float E::BounceEaseOut(float t, float b, float c, float d) {
    t /= d;
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}
float E::BounceEaseIn(float t, float b, float c, float d) {
    // b is passed as 0 and added outside; passed in, it would be subtracted again and cancel.
    return c - BounceEaseOut(d - t, 0, c, d) + b;
}
float E::BounceEaseInOut(float t, float b, float c, float d) {
    if (t < d / 2) return BounceEaseIn(t * 2, 0, c, d) * 0.5f + b;
    return BounceEaseOut(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

float E::ElasticEaseIn(float t, float b, float c, float d) {
    return ElasticEaseInFull(t, b, c, d, 0, 0);
}
float E::ElasticEaseOut(float t, float b, float c, float d) {
    return ElasticEaseOutFull(t, b, c, d, 0, 0);
}
float E::ElasticEaseInOut(float t, float b, float c, float d) {
    return ElasticEaseInOutFull(t, b, c, d, 0, 0);
}

// The end points are caught by exact comparisons before the wave, so an ease that lands on its
// duration returns the end value itself.
float E::ElasticEaseInFull(float t, float b, float c, float d, float a, float p) {
    if (t == 0) return b;
    if (t / d == 1) return b + c;
    // The default period depends on d, so it can only be filled in here: d = 2 gives 0.6.
    if (p == 0) p = 0.3f * d;
    const Wave w = ElasticWave(c, a, p);
    const float v = t / d - 1;
    // The swing grows from 1/1024 of w.a to all of it. At v = 0 the sine is -c / w.a, so the wave
    // runs into b + c without a step.
    return -(w.a * Pow2(10 * v) * Sin((v * d - w.q) * k_2PI / p)) + b;
}
float E::ElasticEaseOutFull(float t, float b, float c, float d, float a, float p) {
    if (t == 0) return b;
    if (t / d == 1) return b + c;
    if (p == 0) p = 0.3f * d;
    const Wave w = ElasticWave(c, a, p);
    // At t = 0 the wave is -c and cancels the + c. At t = d a rest of up to w.a / 1024 may remain,
    // which the exact end test above avoids.
    return w.a * Pow2(-10 * (t / d)) * Sin((t - w.q) * k_2PI / p) + c + b;
}
float E::ElasticEaseInOutFull(float t, float b, float c, float d, float a, float p) {
    if (t == 0) return b;
    const float u = t / (d / 2);
    if (u == 2) return b + c;
    if (p == 0) p = 0.45f * d;
    const Wave w = ElasticWave(c, a, p);
    const float v = u - 1;
    // v * d equals 2t - d, so the wave runs at double speed: the default period of 0.45 d takes
    // 0.225 d of real time. At v = 0 both branches give b + c / 2.
    const float angle = (v * d - w.q) * k_2PI / p;
    if (u < 1) return -0.5f * w.a * Pow2(10 * v) * Sin(angle) + b;
    return 0.5f * w.a * Pow2(-10 * v) * Sin(angle) + c + b;
}

}  // namespace lumen::easing
