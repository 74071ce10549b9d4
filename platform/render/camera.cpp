/*
 * Keeps the list of enabled cameras and converts points between world and screen for an
 * orthographic view. OnEnable and OnDisable maintain the list that Main picks from. The
 * conversions share PixelsPerUnit and flip y, since screen y grows downward; only
 * WorldToRenderPoint takes the shake into account.
 */
#include <algorithm>
#include <vector>

#include "platform/arena/arena.h"
#include "platform/input.h"
#include "platform/render2d.h"

namespace lumen {

namespace {
// Enabled cameras of this thread's engine, in the order they were enabled.
using EnabledCameras = arena::EngineLocal<std::vector<Ref<Camera>>, struct EnabledCamerasTag>;
std::vector<Ref<Camera>>& Cameras() { return EnabledCameras::Get(); }
}  // namespace

// The first active camera tagged MainCamera wins, even over one enabled earlier; without one, the
// first active camera, or null.
Camera* Camera::Main() {
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : Cameras()) {
        Camera* cam = ref.get();
        if (!cam || !cam->isActiveAndEnabled()) continue;
        if (cam->gameObject().CompareTag("MainCamera")) return cam;
        if (!first) first = cam;
    }
    return first;
}

// Erasing itself before appending keeps one entry per camera and moves a camera enabled again to
// the end.
void Camera::OnEnable() {
    std::erase_if(Cameras(), [this](const Ref<Camera>& r) { return !r || r.get() == this; });
    Cameras().emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(Cameras(), [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

// The floor of 0.01 keeps PixelsPerUnit from dividing by zero.
void Camera::SetOrthographicSize(float halfHeight) { m_OrthoSize = std::max(halfHeight, 0.01f); }

float Camera::PixelsPerUnit() const { return Input::kScreenHeight / (2.0f * m_OrthoSize); }

Vec2 Camera::ViewSize() const {
    return {2.0f * m_OrthoSize * Input::kScreenWidth / Input::kScreenHeight, 2.0f * m_OrthoSize};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
    const Vec3 c = transform().position();
    const float ppu = PixelsPerUnit();
    return {c.x + (s.x - Input::kScreenWidth * 0.5f) / ppu, c.y + (Input::kScreenHeight * 0.5f - s.y) / ppu, c.z};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    const Vec3 c = transform().position();
    const float ppu = PixelsPerUnit();
    return {Input::kScreenWidth * 0.5f + (w.x - c.x) * ppu, Input::kScreenHeight * 0.5f - (w.y - c.y) * ppu};
}

Vec2 Camera::WorldToRenderPoint(Vec2 w) const {
    return WorldToScreenPoint(Vec3{w.x - m_Shake.x, w.y - m_Shake.y, 0});
}

}  // namespace lumen
