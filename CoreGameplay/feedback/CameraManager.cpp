#include "CoreGameplay/feedback/CameraManager.h"

#include "platform/camera_shake.h"
#include "platform/render2d.h"
#include "platform/time.h"

namespace lumen {

void CameraManager::Awake() {
    if (!InitSingleton()) return;
    // Sets up the shaker now rather than on the first shake, which comes from a trigger callback.
    CameraShaker::Shared();
}

void CameraManager::Shake() {
    CameraShaker::Shared().ShakeOnce(m_ShakeMagnitude, m_Roughness, m_FadeInDuration, m_FadeOutDuration);
}

void CameraManager::LateUpdate() {
    CameraShaker& shaker = CameraShaker::Shared();
    // Nothing to do at rest, so a camera offset set by someone else is left alone.
    if (!shaker.IsShaking() && shaker.offset() == Vec3{}) return;
    const Vec3 offset = shaker.Advance(Time::DeltaTime());
    if (Camera* camera = Camera::Main()) camera->SetShakeOffset(offset);
}

void CameraManager::OnDisable() {
    CameraShaker& shaker = CameraShaker::Shared();
    if (!shaker.IsShaking()) return;
    shaker.Clear();
    if (Camera* camera = Camera::Main()) camera->SetShakeOffset({});
}

}  // namespace lumen
