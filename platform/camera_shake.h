#pragma once
// Camera shake: one-shot shakes of smooth noise, summed into one offset.
//
// A shake fades in over its fade-in time, then at once fades out over its fade-out time and ends.
// Its offset is smooth noise on each axis scaled by magnitude, by the current fade and by the
// position influence; roughness is how fast the noise moves (higher: more jittery). With no shake
// running the offset is exactly zero. The owner advances the shaker once per frame.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace lumen {

struct ShakeParams {
    float magnitude = 1;
    float roughness = 1;
    float fadeInSeconds = 0.1f;
    float fadeOutSeconds = 0.1f;
    /// Per-axis scale of the offset (world units per unit of magnitude); no depth by default.
    Vec3 positionInfluence{1, 1, 0};
};

class CameraShaker {
public:
    /// The shaker shared by this thread's engine (made on first use; one per engine).
    static CameraShaker& Shared();

    /// Starts one shake.
    void ShakeOnce(const ShakeParams& params);
    void ShakeOnce(float magnitude, float roughness, float fadeInSeconds, float fadeOutSeconds);
    /// Advances every shake by dt seconds, drops the finished ones and returns the new offset.
    Vec3 Advance(float dt);
    /// The offset of the last Advance; exactly zero when no shake runs.
    Vec3 offset() const { return m_Offset; }
    bool IsShaking() const { return !m_Shakes.empty(); }
    /// Stops every shake at once; the offset becomes zero.
    void Clear();

private:
    struct Shake {
        ShakeParams params;
        float fade = 0;
        bool fadingOut = false;
        float tick = 0;
        float seed[3] = {0, 0, 0};
    };
    float NextSeed();

    std::vector<Shake> m_Shakes;
    Vec3 m_Offset{};
    uint32_t m_SeedState = 0x9E3779B9u;
};

}  // namespace lumen
