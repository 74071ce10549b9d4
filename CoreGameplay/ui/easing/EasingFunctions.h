#pragma once
// The easing equations shared by the framework's and the table's easing libraries, and the ease
// names the three ease routines accept. Every function takes the time since the start t, the
// start value b, the total change c and the duration d (all in the same units the caller uses),
// returns the eased value at t and never clamps t.
#include <string_view>

namespace lumen::easing {

class EasingFunctions {
public:
    static constexpr float k_2PI = 6.2831855f;      ///< 2 pi in single precision
    static constexpr float k_HALF_PI = 1.5707964f;  ///< pi / 2 in single precision

    static float LinearEaseNone(float t, float b, float c, float d);
    /// In, Out and InOut of the Linear family are LinearEaseNone.
    static constexpr auto& LinearEaseIn = LinearEaseNone;
    static constexpr auto& LinearEaseOut = LinearEaseNone;
    static constexpr auto& LinearEaseInOut = LinearEaseNone;

    static float QuadEaseIn(float t, float b, float c, float d);
    static float QuadEaseOut(float t, float b, float c, float d);
    static float QuadEaseInOut(float t, float b, float c, float d);

    static float CubicEaseIn(float t, float b, float c, float d);
    static float CubicEaseOut(float t, float b, float c, float d);
    static float CubicEaseInOut(float t, float b, float c, float d);

    static float QuartEaseIn(float t, float b, float c, float d);
    static float QuartEaseOut(float t, float b, float c, float d);
    static float QuartEaseInOut(float t, float b, float c, float d);

    static float QuintEaseIn(float t, float b, float c, float d);
    static float QuintEaseOut(float t, float b, float c, float d);
    static float QuintEaseInOut(float t, float b, float c, float d);

    /// The Strong family is the Quint family (fifth power) under another name.
    static constexpr auto& StrongEaseIn = QuintEaseIn;
    static constexpr auto& StrongEaseOut = QuintEaseOut;
    static constexpr auto& StrongEaseInOut = QuintEaseInOut;

    static float SineEaseIn(float t, float b, float c, float d);
    static float SineEaseOut(float t, float b, float c, float d);
    static float SineEaseInOut(float t, float b, float c, float d);

    /// b at t = 0, else ends 0.001 c short of b + c (b + 0.999 c at t = d).
    static float ExpoEaseIn(float t, float b, float c, float d);
    /// Exactly b + c at t = d.
    static float ExpoEaseOut(float t, float b, float c, float d);
    /// Exactly b at t = 0 and b + c at t = d.
    static float ExpoEaseInOut(float t, float b, float c, float d);

    static float CircleEaseIn(float t, float b, float c, float d);
    static float CircleEaseOut(float t, float b, float c, float d);
    static float CircleEaseInOut(float t, float b, float c, float d);

    /// Overshoot s = 1.70158 (InOut: 1.70158 * 1.525).
    static float BackEaseIn(float t, float b, float c, float d);
    static float BackEaseOut(float t, float b, float c, float d);
    static float BackEaseInOut(float t, float b, float c, float d);
    /// Overshoot s given; the InOut variant scales it by 1.525 itself.
    static float BackEaseInFull(float t, float b, float c, float d, float s);
    static float BackEaseOutFull(float t, float b, float c, float d, float s);
    static float BackEaseInOutFull(float t, float b, float c, float d, float s);

    static float BounceEaseOut(float t, float b, float c, float d);
    /// c - BounceEaseOut(d - t, 0, c, d) + b.
    static float BounceEaseIn(float t, float b, float c, float d);
    static float BounceEaseInOut(float t, float b, float c, float d);

    /// The Full variants with amplitude 0 and period 0 (the defaults).
    static float ElasticEaseIn(float t, float b, float c, float d);
    static float ElasticEaseOut(float t, float b, float c, float d);
    static float ElasticEaseInOut(float t, float b, float c, float d);
    /// Amplitude a (0 or below |c| means a = c) and period p (0 means 0.3 d; InOut: 0.45 d).
    static float ElasticEaseInFull(float t, float b, float c, float d, float a = 0, float p = 0);
    static float ElasticEaseOutFull(float t, float b, float c, float d, float a = 0, float p = 0);
    static float ElasticEaseInOutFull(float t, float b, float c, float d, float a = 0, float p = 0);
};

/// What an ease routine writes; each accepts its own set of ease names.
enum class EaseTarget { Position, Size, Rotation };

/// The ease factor at t of a duration d: an easing function with b = 0 and c = 1.
using EaseFactor = float (*)(float t, float d);

/// The factor that `target` accepts under `easeName` (exact, case-sensitive), or nullptr.
EaseFactor FindEaseFactor(EaseTarget target, std::string_view easeName);

}  // namespace lumen::easing
