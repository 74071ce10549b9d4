#include "platform/camera_shake.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace lumen {

namespace {

uint32_t Hash(int32_t i) {
    auto h = static_cast<uint32_t>(i);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Gradient at an integer lattice point, in [-1, 1].
float Gradient(int32_t i) { return static_cast<float>(Hash(i) & 0xFFFFu) / 32767.5f - 1.0f; }

// One-dimensional gradient noise: smooth (C2 fade), zero at lattice points, roughly in [-1, 1].
float Noise(float x) {
    const float fl = std::floor(x);
    const auto i = static_cast<int32_t>(fl);
    const float f = x - fl;
    const float u = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    const float a = Gradient(i) * f;
    const float b = Gradient(i + 1) * (f - 1.0f);
    return 2.0f * (a + (b - a) * u);
}

class CameraShakeSystem : public EngineSystem {
public:
    CameraShaker shaker;
};

}  // namespace

CameraShaker& CameraShaker::Shared() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        // Without an engine nothing draws; a thread-local shaker keeps callers working.
        log::Error("Camera shake used without a running engine");
        thread_local CameraShaker orphan;  // not engine state: serves callers without one
        return orphan;
    }
    if (auto* s = engine->GetSystem<CameraShakeSystem>()) return s->shaker;
    return engine->AddSystem<CameraShakeSystem>().shaker;
}

float CameraShaker::NextSeed() {
    // A fixed sequence, so headless runs shake the same way every time.
    m_SeedState = m_SeedState * 1664525u + 1013904223u;
    return static_cast<float>(m_SeedState >> 8) / static_cast<float>(1u << 24) * 1000.0f;
}

void CameraShaker::ShakeOnce(const ShakeParams& params) {
    Shake s;
    s.params = params;
    s.params.fadeInSeconds = std::max(0.0f, params.fadeInSeconds);
    s.params.fadeOutSeconds = std::max(0.0f, params.fadeOutSeconds);
    for (float& seed : s.seed) seed = NextSeed();
    m_Shakes.push_back(s);
}

void CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInSeconds, float fadeOutSeconds) {
    ShakeOnce(ShakeParams{magnitude, roughness, fadeInSeconds, fadeOutSeconds});
}

Vec3 CameraShaker::Advance(float dt) {
    if (dt < 0) dt = 0;
    Vec3 sum{};
    for (Shake& s : m_Shakes) {
        if (!s.fadingOut) {
            s.fade = s.params.fadeInSeconds > 0 ? s.fade + dt / s.params.fadeInSeconds : 1.0f;
            if (s.fade >= 1.0f) {
                s.fade = 1.0f;
                s.fadingOut = true;
            }
        } else {
            s.fade = s.params.fadeOutSeconds > 0 ? s.fade - dt / s.params.fadeOutSeconds : 0.0f;
            if (s.fade < 0.0f) s.fade = 0.0f;
        }
        // The noise slows down with the fade, so a shake settles instead of stopping mid-jitter.
        s.tick += dt * s.params.roughness * s.fade;
        const float amp = s.params.magnitude * s.fade;
        const Vec3& k = s.params.positionInfluence;
        sum += Vec3{Noise(s.tick + s.seed[0]) * amp * k.x, Noise(s.tick + s.seed[1]) * amp * k.y,
                    Noise(s.tick + s.seed[2]) * amp * k.z};
    }
    std::erase_if(m_Shakes, [](const Shake& s) { return s.fadingOut && s.fade <= 0.0f; });
    // Exactly zero at rest, whatever rounding the last faded samples left behind.
    m_Offset = m_Shakes.empty() ? Vec3{} : sum;
    return m_Offset;
}

void CameraShaker::Clear() {
    m_Shakes.clear();
    m_Offset = {};
}

}  // namespace lumen
