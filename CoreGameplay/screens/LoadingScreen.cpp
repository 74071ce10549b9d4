/*
 * Sets the spinner's visibility once per showing, then adds a frame-sized turn in Update: at -300,
 * a 0.02 s frame adds -6 degrees.
 */
#include "CoreGameplay/screens/LoadingScreen.h"

#include "platform/time.h"

namespace lumen {

void LoadingScreen::OnEnable() {
    if (SceneObject* spinner = m_Image.get()) SetObjectStatus(*spinner, !SkipDelay());
}

void LoadingScreen::Update() {
    if (SceneObject* spinner = m_Image.get()) {
        Transform& t = spinner->transform();
        t.SetLocalRotation(t.localRotation() * Quat::Euler({0, 0, m_Speed * Time::DeltaTime()}));
    }
}

}  // namespace lumen
