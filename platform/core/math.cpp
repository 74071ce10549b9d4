#include "platform/math.h"

namespace lumen {

// Rotation order z, then x, then y (a 2D game only ever uses z; the order matters only for the
// Euler helpers of the other axes).
Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    const Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(Vec3 v) const {
    // v' = q v q*, expanded.
    const float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
}

static float Normalise360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a value a hair below 360 can round up to 360 after the addition.
    if (d >= 360.0f) d -= 360.0f;
    // Snap tiny float noise near whole degrees so 90 reads 90, not 89.99999.
    const float r = std::round(d);
    if (std::abs(d - r) < 1e-4f) d = (r >= 360.0f) ? 0.0f : r;
    return d;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of qy * qx * qz.
    const float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    if (std::abs(sinX) >= 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    return {Normalise360(ex), Normalise360(ey), Normalise360(ez)};
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float cosTheta = Dot(a, b);
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    if (cosTheta > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        const float theta = std::acos(std::min(cosTheta, 1.0f));
        const float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quat r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float len = std::sqrt(Dot(r, r));
    if (len > 1e-8f) r = {r.x / len, r.y / len, r.z / len, r.w / len};
    return r;
}

}  // namespace lumen
