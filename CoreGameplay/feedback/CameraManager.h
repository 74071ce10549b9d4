#pragma once
// One-shot shakes of the main camera, on a win and when a ball that must stay is lost.
#include "CoreGameplay/flow/AbstractSingleton.h"

namespace lumen {

class CameraManager : public AbstractSingleton<CameraManager> {
public:
    // Authored.
    float m_ShakeDuration = 0.5f;  ///< kept for authoring; the shake's length is its fades
    float m_ShakeMagnitude = 0.3f; ///< world units at full strength
    float m_Roughness = 12.0f;     ///< noise cells per second
    float m_FadeInDuration = 0.1f;
    float m_FadeOutDuration = 0.1f;

    /// One shake of the main camera through the shared shaker, with the values above.
    void Shake();

protected:
    void Awake() override;
    /// Advances the shared shaker by this frame's game time and applies its offset to the main
    /// camera (exactly zero once every shake has ended).
    void LateUpdate() override;
    /// Leaves the camera at rest.
    void OnDisable() override;
};

}  // namespace lumen
