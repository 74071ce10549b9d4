#pragma once
// The page that covers the screen while an interstitial is being opened: a turning spinner.
#include "platform/scene.h"

namespace lumen {

class AdPage : public Component {
public:
    /// The spinner image's object; turned about its forward axis every frame while shown.
    Ref<SceneObject> m_LoadingObject;
    /// Degrees per frame (so the spin follows the frame rate).
    float m_RotateSpeed = 6.0f;

    bool Active() const { return m_Active; }

protected:
    void OnEnable() override { m_Active = true; }
    void OnDisable() override { m_Active = false; }
    void Update() override;

private:
    bool m_Active = false;
};

}  // namespace lumen
