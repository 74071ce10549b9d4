#include "CoreGameplay/monetisation/AdPage.h"

namespace lumen {

void AdPage::Update() {
    if (!m_Active) return;
    if (SceneObject* spinner = m_LoadingObject.get()) {
        Transform& t = spinner->transform();
        // Clockwise on screen, as spinners turn.
        t.SetLocalRotation(t.localRotation() * Quat::AngleZ(-m_RotateSpeed));
    }
}

}  // namespace lumen
