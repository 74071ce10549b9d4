/*
 * Does the arithmetic for points, rotations and colours as small value types, with scalar helpers
 * in mathf. Operators return new values, and only the compound assignments change their object.
 * The Lerp functions of the types let t run outside 0 to 1, whereas mathf::Lerp and
 * mathf::LerpAngle clamp it. Wrapping of angles rests on Repeat(), which DeltaAngle() and in turn
 * LerpAngle() build on.
 */
#pragma once
// Small vector, quaternion and colour types in world units. Angles in the public helpers are
// degrees, anticlockwise about +z (the table's normal).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumen {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares components exactly, so two results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when comparing lengths; compare it with a squared limit, as (3, 4)
    // gives 25 and not 5.
    constexpr float SqrLength() const { return x * x + y * y; }
    // A vector no longer than 1e-5 gives zero, not a division by almost nothing, so the result is
    // not always of unit length.
    Vec2 Normalized() const { float l = Length(); return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{}; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // Positive when b lies anticlockwise of a: (1, 0) and (0, 1) give 1, and swapping them gives
    // -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // n must have unit length. With d = (1, -1) and n = (0, 1) the dot product is -1, so 2n is
    // added and the result is (1, 1).
    static Vec2 Reflect(Vec2 d, Vec2 n) { return d - n * (2.0f * Dot(d, n)); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    /// Signed angle from a to b in degrees, in (-180, 180].
    static float SignedAngle(Vec2 a, Vec2 b) { return std::atan2(Cross(a, b), Dot(a, b)) * kRad2Deg; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands at z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Quat {
    // w starts at 1 so that a default Quat is the identity rotation.
    float x = 0, y = 0, z = 0, w = 1;
    static constexpr Quat Identity() { return {}; }
    /// Rotation by Euler angles in degrees, applied z, then x, then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quat AngleZ(float zDeg) { return Euler(0, 0, zDeg); }
    /// Euler angles in degrees, each normalised to [0, 360).
    Vec3 EulerAngles() const;
    Quat operator*(const Quat& o) const;
    Vec3 Rotate(Vec3 v) const;
    // Negating x, y and z inverts the rotation only for a quaternion of unit length.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    /// Spherical interpolation without clamping t (t outside [0, 1] extrapolates).
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // q and -q describe the same rotation but compare as different here.
    bool operator==(const Quat&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    // Maps bytes to 0 to 1: 255 becomes 1 and 51 becomes 0.2.
    static constexpr Color RGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static Color Lerp(Color p, Color q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
};

namespace mathf {
// The upper limit is applied last, so hi wins if lo is greater than hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// v wrapped into [0, length).
inline float Repeat(float v, float length) {
    // Rounding down makes negative values wrap upwards: -90 with length 360 has floor(-0.25) = -1
    // and gives 270. length must not be zero.
    return Clamp(v - std::floor(v / length) * length, 0.0f, length);
}
/// Shortest difference between two angles in degrees, in [-180, 180].
inline float DeltaAngle(float from, float to) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    float d = Repeat(to - from, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
// The result is not wrapped: from 350 to 10 with t = 1 it is 370.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Returns target itself once it is within reach, so it never overshoots: from 0 to 5 in steps
    // of 2 gives 2, 4, 5.
    return std::abs(target - cur) <= maxDelta ? target : cur + (target > cur ? maxDelta : -maxDelta);
}
inline float PingPong(float t, float length) {
    // One trip up and back takes twice the length. With length 3, t = 4 gives 3 - |4 - 3| = 2 and
    // t = 6 is back at 0.
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}
}  // namespace mathf

}  // namespace lumen
